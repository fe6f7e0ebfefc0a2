#pragma once
#include <QString>
#include <string>

// The program keeps its texts in the Windows-1252 code page, as its files hold
// them; widgets speak Unicode. Conversion happens only at the widget boundary.
QString FromCodePage(const std::string& text);
// A text shown to the operator that may carry names of files, as in "Data
// file : " + a run's name: the names stand in it as the file system holds them,
// UTF-8 by the system's convention, beside the program's own code-page text.
// Each valid UTF-8 sequence is read as UTF-8, every other byte in the code
// page; a text without such a sequence reads as FromCodePage reads it.
QString FromProgramText(const std::string& text);
// Characters the code page cannot hold become '?'.
std::string ToCodePage(const QString& text);
