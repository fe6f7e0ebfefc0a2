#pragma once
#include <cstddef>
#include <cstdint>

#include "ByteWriter.h"

// The seven commands the logger understands, by their first byte, and their
// lengths with the closing 8-bit sum; 0 for any other code.
inline std::size_t LoggerCommandLength(std::uint8_t code)
{
    switch (code) {
    case 0x00:
        return 3;
    case 0x01:
        return 8;
    case 0x02:
        return 6;
    case 0x03:
        return 4;
    case 0x08:
        return 15;
    case 0x09:
        return 6;
    case 0x0A:
        return 5;
    default:
        return 0;
    }
}

// The last byte must be the 8-bit sum of the bytes before it.
inline bool LoggerCommandSumGood(const std::uint8_t* bytes, std::size_t count)
{
    return count >= 2 && bytes[count - 1] == Sum8(bytes, count - 1);
}
