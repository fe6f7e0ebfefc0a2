#pragma once
#include <cstdint>
#include <span>
#include <string>

// Bytes as rows of 16 two-digit hex numbers, for a failure message.
std::string ByteTable(std::span<const std::uint8_t> bytes);

// Where two byte strings part: both sizes, the first offset that differs and
// the rows of both around it.
std::string HexDiff(std::span<const std::uint8_t> actual, std::span<const std::uint8_t> expected);
