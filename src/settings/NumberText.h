#pragma once
#include <string>
#include <string_view>

// Numbers as the settings and header files hold them. Every conversion here
// uses the decimal point whatever the process locale is, so that a file reads
// and writes the same on every machine.

// "%g": six significant digits, exponent form for very large or small values.
std::string FormatGeneral(double value);
// "%f": six decimals.
std::string FormatFixed(double value);
// "%d".
std::string FormatInt(long long value);

// The longest decimal number at the start of the text after leading blanks,
// with an optional sign and exponent; 0 when there is none.
double ParseDoublePrefix(std::string_view text);
// Leading blanks, an optional sign and digits; stops at the first other
// character; no digits give 0. Values beyond int saturate.
int ParseIntPrefix(std::string_view text);
