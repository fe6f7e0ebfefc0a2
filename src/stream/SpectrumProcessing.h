#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Linearises a received spectrum block in place with the sonde's
// channel-to-energy polynomial c0 + c1*i + c2*i^2 + c3*i^3 over 512 bins.
// `spectrumMode` is the frame's mode byte (1: 512-byte block, 2: 1024-byte
// block); the block is left alone unless its real length is the one the mode
// announces, so a lying mode byte can never move the pass past the block.
void RebinBlock(std::uint8_t spectrumMode, std::span<std::uint8_t> block,
                const std::array<double, 4>& coefficients);

// Sums of a stacking run. The accumulator uses a compact layout: slot 0 the
// count time, slot 1 the total counts, slot 2 the temperature byte, slot w-1
// the block's u16 word w for every w from 4 on.
struct StackingSums
{
    std::vector<std::uint32_t>& slots; // at least 2048 entries
    std::uint16_t& count;              // spectra summed in this run
};

// Adds one spectrum block to the run's sums and writes the stacked block
// (count time 1000 ms, the rate as the 32-bit total, counts per second times
// the scale factor of the chosen code) into `out`. `firstOfRun` starts the sums
// again; the first spectrum counts once. Returns the stacked rate.
std::uint32_t StackSpectrum(std::span<const std::uint8_t> block, std::span<std::uint8_t> out, bool firstOfRun,
                            StackingSums sums);

// The simulator's synthetic spectrum over the first `blockBytes` (512 or 1024)
// bytes of `out`: a V of channel values with its total in the head.
void WriteTestPattern(std::span<std::uint8_t> out, std::size_t blockBytes);
constexpr std::uint16_t kTestPatternRate = 5000;
