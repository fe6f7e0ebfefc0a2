#pragma once
#include <QString>
#include <string>

// The program keeps its texts in the Windows-1252 code page, as its files hold
// them; widgets speak Unicode. Conversion happens only at the widget boundary.
QString FromCodePage(const std::string& text);
// A text of the program's own, in UTF-8 or, where it came from a file or a
// field, in the code page: UTF-8 when it reads as such, else the code page.
QString FromProgramText(const std::string& text);
// Characters the code page cannot hold become '?'.
std::string ToCodePage(const QString& text);
