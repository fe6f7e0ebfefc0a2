#include "settings/NumberText.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <system_error>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view SkipBlanks(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    return text.substr(i);
}

std::string FormatDouble(double value, std::chars_format format, int precision)
{
    // Room for the widest fixed-point double (309 digits) and its decimals.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    if (result.ec != std::errc())
        return "0";
    return std::string(buffer, result.ptr);
}

} // namespace

std::string FormatGeneral(double value)
{
    return FormatDouble(value, std::chars_format::general, 6);
}

std::string FormatFixed(double value, int decimals)
{
    decimals = std::clamp(decimals, 0, 40);
    std::string text = FormatDouble(value, std::chars_format::fixed, decimals);
    if (decimals == 0 && std::isfinite(value))
        text.push_back('.');
    return text;
}

std::string FormatWithFixedFormat(double value, std::string_view format)
{
    // Expected shape: '%', flags, width, optional '.precision', 'f'.
    std::size_t i = 0;
    if (format.empty() || format[i] != '%')
        return FormatFixed(value);
    ++i;
    bool alternate = false;
    while (i < format.size() && (format[i] == '#' || format[i] == '-' || format[i] == '+' ||
                                 format[i] == ' ' || format[i] == '0')) {
        alternate = alternate || format[i] == '#';
        ++i;
    }
    int width = 0;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9' && width < 100)
        width = width * 10 + (format[i++] - '0');
    int precision = 6;
    if (i < format.size() && format[i] == '.') {
        ++i;
        precision = 0;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9' && precision < 100)
            precision = precision * 10 + (format[i++] - '0');
    }
    if (i + 1 != format.size() || format[i] != 'f')
        return FormatFixed(value);
    std::string text = FormatFixed(value, precision);
    if (precision == 0 && !alternate && !text.empty() && text.back() == '.')
        text.pop_back();
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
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
    if (text.empty() || !(text[0] == '.' || (text[0] >= '0' && text[0] <= '9')))
        return 0.0;
    double value = 0.0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (result.ptr == text.data())
        return 0.0;
    // A number beyond double reads as 0 rather than an infinity that later
    // arithmetic would spread.
    if (result.ec == std::errc::result_out_of_range)
        return 0.0;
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
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    if (digits == 0)
        return 0;
    unsigned long long magnitude = 0;
    auto result = std::from_chars(text.data(), text.data() + digits, magnitude);
    const unsigned long long limit = negative ? 1ULL + INT_MAX : static_cast<unsigned long long>(INT_MAX);
    if (result.ec == std::errc::result_out_of_range || magnitude > limit)
        return negative ? INT_MIN : INT_MAX;
    return negative ? static_cast<int>(-static_cast<long long>(magnitude)) : static_cast<int>(magnitude);
}
