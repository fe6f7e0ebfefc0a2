#pragma once
#include <cstdint>
#include <vector>

// A 250-channel block whose channels rise from 0 to 249 counts (times
// `scale`) in 1 s.
inline std::vector<std::uint8_t> RampBlock(int scale = 1)
{
    std::vector<std::uint8_t> block(512, 0);
    block[0] = 0xE8;
    block[1] = 0x03;
    for (int i = 0; i < 250; ++i) {
        const int value = i * scale;
        block[12 + 2 * i] = static_cast<std::uint8_t>(value & 0xFF);
        block[13 + 2 * i] = static_cast<std::uint8_t>(value >> 8);
    }
    return block;
}
