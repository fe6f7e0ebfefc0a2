#include "settings/NumberText.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view SkipBlanks(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    return text.substr(i);
}

std::string FormatDouble(double value, std::chars_format format, int precision)
{
    // Room for the widest fixed-point double (309 digits) and its decimals.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    if (result.ec != std::errc()) {
        return "0";
    }
    return std::string(buffer, result.ptr);
}

// The text by way of the value scaled to an integer, far quicker than the
// general conversion. Taken only where it is sure to give the same text:
// false near a halfway point (the scaled product may sit on the other side
// of it than the exact value), and for values too large or not finite.
bool AppendScaledFixed(std::string& out, double value, int decimals)
{
    constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    if (decimals >= static_cast<int>(std::size(kPowers)) || !std::isfinite(value)) {
        return false;
    }
    const double scaled = std::fabs(value) * kPowers[decimals];
    if (!(scaled < 1e15)) {
        return false;
    }
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    // The product lies within half a unit in the last place of the exact
    // one; a unit is at most 2^-52 of it.
    const double ulp = scaled * 0x1p-52 + std::numeric_limits<double>::denorm_min();
    if (std::fabs(fraction - 0.5) <= ulp) {
        return false;
    }
    const auto digits = static_cast<std::uint64_t>(fraction > 0.5 ? whole + 1 : whole);
    // Digits with leading zeros up to one before the point: 5 with two
    // decimals is "005", read "0.05".
    char text[40];
    char* start = text + 8;
    const char* end = std::to_chars(start, text + sizeof text, digits).ptr;
    while (end - start <= decimals) {
        *--start = '0';
    }
    if (std::signbit(value)) {
        out.push_back('-');
    }
    out.append(start, static_cast<std::size_t>(end - start - decimals));
    if (decimals > 0) {
        out.push_back('.');
        out.append(end - decimals, static_cast<std::size_t>(decimals));
    }
    return true;
}

} // namespace

std::string FormatGeneral(double value)
{
    return FormatDouble(value, std::chars_format::general, 6);
}

void AppendFixedText(std::string& out, double value, int decimals)
{
    decimals = std::clamp(decimals, 0, 40);
    if (!AppendScaledFixed(out, value, decimals)) {
        out += FormatDouble(value, std::chars_format::fixed, decimals);
    }
    if (decimals == 0 && std::isfinite(value)) {
        out.push_back('.');
    }
}

std::string FormatFixed(double value, int decimals)
{
    std::string text;
    AppendFixedText(text, value, decimals);
    return text;
}

std::string FormatWithFixedFormat(double value, std::string_view format)
{
    // Expected shape: '%', flags, width, optional '.precision', 'f'.
    std::size_t i = 0;
    if (format.empty() || format[i] != '%') {
        return FormatFixed(value);
    }
    ++i;
    bool alternate = false;
    while (i < format.size() && (format[i] == '#' || format[i] == '-' || format[i] == '+' ||
                                 format[i] == ' ' || format[i] == '0')) {
        alternate = alternate || format[i] == '#';
        ++i;
    }
    int width = 0;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9' && width < 100) {
        width = width * 10 + (format[i++] - '0');
    }
    int precision = 6;
    if (i < format.size() && format[i] == '.') {
        ++i;
        precision = 0;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9' && precision < 100) {
            precision = precision * 10 + (format[i++] - '0');
        }
    }
    if (i + 1 != format.size() || format[i] != 'f') {
        return FormatFixed(value);
    }
    std::string text = FormatFixed(value, precision);
    if (precision == 0 && !alternate && !text.empty() && text.back() == '.') {
        text.pop_back();
    }
    if (static_cast<int>(text.size()) < width) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    }
    return text;
}

std::string FormatInt(long long value)
{
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

double ParseDoublePrefix(std::string_view text)
{
    text = SkipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // from_chars takes no sign of its own here, so "+-1" stays invalid; nor
    // its words for infinity and not-a-number, which are no decimal number
    // and would reach every later computation.
    if (text.empty() || !(text[0] == '.' || (text[0] >= '0' && text[0] <= '9'))) {
        return 0.0;
    }
    double value = 0.0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (result.ptr == text.data()) {
        return 0.0;
    }
    // A number beyond double reads as 0 rather than an infinity that later
    // arithmetic would spread.
    if (result.ec == std::errc::result_out_of_range) {
        return 0.0;
    }
    return negative ? -value : value;
}

int ParseIntPrefix(std::string_view text)
{
    text = SkipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        ++digits;
    }
    if (digits == 0) {
        return 0;
    }
    unsigned long long magnitude = 0;
    auto result = std::from_chars(text.data(), text.data() + digits, magnitude);
    const unsigned long long limit = negative ? 1ULL + INT_MAX : static_cast<unsigned long long>(INT_MAX);
    if (result.ec == std::errc::result_out_of_range || magnitude > limit) {
        return negative ? INT_MIN : INT_MAX;
    }
    return negative ? static_cast<int>(-static_cast<long long>(magnitude)) : static_cast<int>(magnitude);
}
