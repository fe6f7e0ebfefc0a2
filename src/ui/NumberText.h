#pragma once
#include <string>
#include <string_view>

// Number texts of the dialogs, always with a decimal point whatever the
// process locale says.

// The standard decimal integer conversion: leading blanks, an optional sign,
// digits up to the first other character; no digits give 0 and values past
// the 32-bit range give the nearest limit.
int ParseLeadingInt(std::string_view text);
// The standard floating-point conversion with a decimal point: the longest
// leading part that forms a number; none gives 0.0.
double ParseLeadingDouble(std::string_view text);

// Fixed-point text with `decimals` digits after the point; the point is
// always written, even with no decimals.
std::string FormatFixed(double value, int decimals);
// The same text appended to `out`, for writers of many numbers.
void AppendFixedText(std::string& out, double value, int decimals);
// Formats with a printf-style "%[flags][width][.precision]f" format such as
// "%###.2f"; the point is written when the format has the '#' flag or a
// precision above zero. A format of any other shape gives six decimals.
std::string FormatWithFixedFormat(double value, std::string_view format);
