#pragma once
#include <string>
#include <string_view>

// Numbers as the settings and header files hold them and as the dialogs and
// exported files show them. Every conversion here uses the decimal point
// whatever the process locale is, so that a file reads and writes the same on
// every machine.

// "%g": six significant digits, exponent form for very large or small values.
std::string FormatGeneral(double value);
// "%f", "%.<decimals>f": six decimals unless told; with no decimals the point
// is still written.
std::string FormatFixed(double value, int decimals = 6);
// The same text appended to `out`, for writers of many numbers.
void AppendFixedText(std::string& out, double value, int decimals);
// Formats with a printf-style "%[flags][width][.precision]f" format such as
// "%###.2f"; the point is written when the format has the '#' flag or a
// precision above zero. A format of any other shape gives six decimals.
std::string FormatWithFixedFormat(double value, std::string_view format);
// "%d".
std::string FormatInt(long long value);

// The longest decimal number at the start of the text after leading blanks,
// with an optional sign and exponent; 0 when there is none. Words for infinity
// and not-a-number, and a number beyond double, read as 0 too: an infinity
// would spread through every later computation. (A dialog's number field
// never gets this far with one: it admits digits, minus signs and the point
// only, 19 characters at most.)
double ParseDoublePrefix(std::string_view text);
// Leading blanks, an optional sign and digits; stops at the first other
// character; no digits give 0. Values beyond int saturate.
int ParseIntPrefix(std::string_view text);
