#pragma once
#include <QString>
#include <string>

// The program keeps its texts in the Windows-1252 code page, as its files hold
// them; widgets speak Unicode. Conversion happens only at the widget boundary.
QString FromCodePage(const std::string& text);
// Characters the code page cannot hold become '?'.
std::string ToCodePage(const QString& text);
