#pragma once
#include <cstdint>

// What a replayed record gives the displays, taken when the record is read:
// the shared blocks that hold it too go on changing before the windows draw
// it (the next records, the frames of a linked logger).
struct ReplayedValues
{
    double depth = 0.0; // m, as recorded
    std::uint16_t nGamma = 0;
    std::uint8_t modeByte = 0;
    std::uint32_t spectrumCode = 0;
    std::uint32_t step = 0;
};
