/*
 * Builds header text line by line in one string. The typed methods turn their value into text and
 * pass it to Text, which alone lays out "key=value"; Take then moves the result out.
 */
#include "header/HeaderKeyLines.h"

#include <cstdio>

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// "%f" with the decimal point forced: a locale with a decimal comma must not
// change what the file says.
std::string SixDecimals(double value)
{
    // The largest double needs 309 digits, a sign, the point and six decimals, 317 characters in
    // all, so "%f" is not cut off.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    std::string out = buffer;
    for (char& c : out) {
        // "%f" writes no thousands separators, so a comma can only be the decimal one.
        if (c == ',') {
            c = '.';
        }
    }
    return out;
}

} // namespace

void HeaderKeyLines::Section(std::string_view name)
{
    text.append("[").append(name).append("]").append(kLineEnd);
}

void HeaderKeyLines::EmptyLine()
{
    text.append(kLineEnd);
}

void HeaderKeyLines::Text(std::string_view key, std::string_view value)
{
    text.append(key).append("=").append(value).append(kLineEnd);
}

void HeaderKeyLines::Int(std::string_view key, std::int32_t value)
{
    Text(key, std::to_string(value));
}

void HeaderKeyLines::Unsigned(std::string_view key, std::uint16_t value)
{
    Text(key, std::to_string(value));
}

void HeaderKeyLines::Double(std::string_view key, double value)
{
    Text(key, SixDecimals(value));
}

void HeaderKeyLines::Float(std::string_view key, float value)
{
    Text(key, SixDecimals(static_cast<double>(value)));
}

void HeaderKeyLines::Flag(std::string_view key, std::int32_t value)
{
    Text(key, value == 1 ? "yes" : "no");
}
