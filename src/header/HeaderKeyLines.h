#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Collects the lines of a header file in memory, each ended by CR LF, so that
// the file can be written in one piece once it is complete.
class HeaderKeyLines
{
public:
    void Section(std::string_view name);
    void EmptyLine();
    void Text(std::string_view key, std::string_view value);
    void Int(std::string_view key, std::int32_t value);
    void Unsigned(std::string_view key, std::uint16_t value);
    void Double(std::string_view key, double value);
    void Float(std::string_view key, float value);
    void Flag(std::string_view key, std::int32_t value); // "yes" only for exactly 1

    std::string Take() { return std::move(text); }

private:
    std::string text;
};
