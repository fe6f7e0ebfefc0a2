#include "ui/NumberText.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>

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

std::string FormatFixed(double value, int decimals)
{
    if (decimals < 0) {
        decimals = 0;
    }
    if (decimals > 40) {
        decimals = 40;
    }
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) {
        return {};
    }
    std::string text(buffer, result.ptr);
    if (decimals == 0 && std::isfinite(value)) {
        text.push_back('.');
    }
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
