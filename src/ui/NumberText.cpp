#include "ui/NumberText.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

int ParseLeadingInt(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > static_cast<std::int64_t>(INT_MAX) + 1) {
            magnitude = static_cast<std::int64_t>(INT_MAX) + 1; // saturate; more digits change nothing
        }
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

double ParseLeadingDouble(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    if (i < text.size() && text[i] == '+') {
        ++i;
    }
    double value = 0.0;
    const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone here; the C conversion gives an
        // infinity on overflow and zero on underflow, with the text's sign.
        const std::string_view number(text.data() + i,
                                      static_cast<std::size_t>(result.ptr - (text.data() + i)));
        const bool negative = !number.empty() && number.front() == '-';
        const auto exponent = number.find_first_of("eE");
        const bool underflow =
            exponent != std::string_view::npos && exponent + 1 < number.size() && number[exponent + 1] == '-';
        const double magnitude = underflow ? 0.0 : HUGE_VAL;
        return negative ? -magnitude : magnitude;
    }
    return result.ec == std::errc() ? value : 0.0;
}

namespace {

// The text by way of the value scaled to an integer, far quicker than the
// general conversion. Taken only where it is sure to give the same text:
// false near a halfway point (the scaled product may sit on the other side
// of it than the exact value), and for values too large or not finite.
bool AppendScaledFixed(std::string& out, double value, int decimals)
{
    constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    if (decimals >= static_cast<int>(std::size(kPowers)) || !std::isfinite(value))
        return false;
    const double scaled = std::fabs(value) * kPowers[decimals];
    if (!(scaled < 1e15))
        return false;
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    // The product lies within half a unit in the last place of the exact
    // one; a unit is at most 2^-52 of it.
    const double ulp = scaled * 0x1p-52 + std::numeric_limits<double>::denorm_min();
    if (std::fabs(fraction - 0.5) <= ulp)
        return false;
    const auto digits = static_cast<std::uint64_t>(fraction > 0.5 ? whole + 1 : whole);
    // Digits with leading zeros up to one before the point: 5 with two
    // decimals is "005", read "0.05".
    char text[40];
    char* start = text + 8;
    const char* end = std::to_chars(start, text + sizeof text, digits).ptr;
    while (end - start <= decimals)
        *--start = '0';
    if (std::signbit(value))
        out.push_back('-');
    out.append(start, static_cast<std::size_t>(end - start - decimals));
    if (decimals > 0) {
        out.push_back('.');
        out.append(end - decimals, static_cast<std::size_t>(decimals));
    }
    return true;
}

} // namespace

void AppendFixedText(std::string& out, double value, int decimals)
{
    decimals = std::clamp(decimals, 0, 40);
    if (!AppendScaledFixed(out, value, decimals)) {
        char buffer[400];
        const auto result =
            std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, decimals);
        if (result.ec != std::errc())
            return;
        out.append(buffer, result.ptr);
    }
    if (decimals == 0 && std::isfinite(value))
        out.push_back('.');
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
        return FormatFixed(value, 6);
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
        return FormatFixed(value, 6);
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
