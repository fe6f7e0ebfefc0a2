/*
 * Works on spectrum blocks of little-endian 16-bit words: one pass moves channel counts to energy
 * bins, one sums blocks into a stacked rate spectrum, one writes a synthetic block. The passes do
 * not call each other, and the only state kept between calls is the stacking sums, which the
 * caller owns. Each checks the block's length first and writes nothing when it does not fit.
 */
#include "stream/SpectrumProcessing.h"

#include <algorithm>
#include <cmath>

#include "app/AcquisitionBlocks.h"
#include "platform/ByteLayout.h"
#include "stream/DataRecord.h"

namespace {

constexpr int kBins = 512;

int BinForChannel(const std::array<double, 4>& c, int i)
{
    const double x = i;
    const double energy = c[0] + c[1] * x + c[2] * x * x + c[3] * x * x * x;
    if (!(energy > 0.0)) { // also NaN
        return 0;
    }
    // Capped before the cast, since converting a double too large for int is undefined. The result
    // can be 512, one past the last bin, so the caller has to clamp it.
    return static_cast<int>(std::min(energy, static_cast<double>(kBins)));
}

std::uint32_t SaturatingAdd(std::uint32_t a, std::uint32_t b)
{
    const std::uint32_t sum = a + b;
    // An unsigned sum that wraps comes out smaller than either operand: 0xFFFFFFFF + 2 gives 1,
    // and the result stays at 0xFFFFFFFF.
    return sum < a ? 0xFFFFFFFFu : sum;
}

} // namespace

void RebinBlock(std::uint8_t spectrumMode, std::span<std::uint8_t> block,
                const std::array<double, 4>& coefficients)
{
    if ((spectrumMode != 1 && spectrumMode != 2) || block.size() != SpectrumBytesForMode(spectrumMode)) {
        return;
    }
    std::array<int, kBins> map{};
    for (int i = 0; i < kBins; ++i) {
        map[i] = BinForChannel(coefficients, i);
    }

    const int words = static_cast<int>(block.size() / 2);
    const int headWords = spectrumMode == 2 ? 12 : 6;
    std::array<std::uint16_t, kBins> bins{};
    int prev = 0;
    for (int j = headWords; j < words; ++j) {
        const std::uint16_t v = le::U16(block, 2 * j);
        // A 512-byte block has half the channels, so its word j looks up entry 2j and halves the
        // bin. With coefficients 0, 1, 0, 0, word 100 finds 200 and stays at 100.
        int b = spectrumMode == 2 ? map[j] : map[2 * j] / 2;
        b = std::min(b, kBins - 1);
        bins[b] = bins[b] != 0 ? static_cast<std::uint16_t>((bins[b] + v) / 2) : v;
        // A stretched scale skips bins: going from bin 10 to 12, bin 11 gets the mean of bin 10
        // and the new value.
        if (b > prev + 1) {
            bins[prev + 1] = static_cast<std::uint16_t>((bins[prev] + v) / 2);
        }
        prev = b;
    }
    // Starts behind the head, which stays as received; a bin that no channel reached is written as
    // 0.
    for (int j = headWords; j < words; ++j) {
        le::PutU16(block, 2 * j, bins[j]);
    }
}

std::uint32_t StackSpectrum(std::span<const std::uint8_t> block, std::span<std::uint8_t> out, bool firstOfRun,
                            StackingSums sums)
{
    const std::size_t blockBytes = block.size();
    if ((blockBytes != kSmallBlockBytes && blockBytes != kLargeBlockBytes) || out.size() < blockBytes ||
        sums.slots.size() < blockBytes / 2) {
        return 0;
    }
    auto& slots = sums.slots;
    if (firstOfRun) {
        std::fill(slots.begin(), slots.end(), 0u);
        sums.count = 0;
        std::copy(block.begin(), block.end(), out.begin());
    }
    // Held at 65535 instead of wrapping to 0. The rates do not use it; they divide by the summed
    // count time.
    if (sums.count < 0xFFFF) {
        ++sums.count;
    }

    const SpectrumBlockHeader head = ReadSpectrumBlockHeader(block);
    slots[0] = SaturatingAdd(slots[0], head.countTimeMs);
    slots[1] = SaturatingAdd(slots[1], head.totalCounts);
    // The temperature is the latest block's, not a sum.
    slots[2] = head.temperatureRaw;

    // Everything below divides by the summed count time: a run whose spectra
    // all came with a count time of 0 gives zero rates instead.
    // The sum is multiplied before it is divided: 1000 / 49000 first would
    // turn an exact 1 count per second into 0.99999... and truncate it to 0.
    const auto perSecond = [&](std::uint32_t sum) { return slots[0] != 0 ? sum * 1000.0 / slots[0] : 0.0; };
    const double rate = std::min(std::trunc(perSecond(slots[1])), 4294967295.0);
    le::PutU16(out, 0, 1000);
    le::PutU32(out, 2, static_cast<std::uint32_t>(rate));
    out[6] = head.temperatureRaw;
    out[7] = 0;

    const std::size_t lastWord = blockBytes / 2 - 1;
    for (std::size_t w = 4; w <= lastWord; ++w) {
        slots[w - 1] = SaturatingAdd(slots[w - 1], le::U16(block, 2 * w));
    }

    // The largest factor whose outputs all fit in 16 bits; with none, code 0
    // and the outputs saturate.
    const std::size_t firstChannelWord = ChannelOffsetFor(blockBytes) / 2;
    std::uint32_t largest = 0;
    for (std::size_t w = firstChannelWord; w <= lastWord; ++w) {
        largest = std::max(largest, slots[w - 1]);
    }
    const double largestRate = perSecond(largest);
    std::uint8_t code = 0;
    // Trying the codes downwards finds the largest factor only while ScaleFactorForCode grows with
    // the code. All-zero channels take code 3 at once.
    for (std::uint8_t c = 3; c > 0; --c) {
        if (largestRate * ScaleFactorForCode(c) <= 65535.0) {
            code = c;
            break;
        }
    }
    const double factor = ScaleFactorForCode(code);
    le::PutU16(out, 8, code);
    for (std::size_t w = 5; w <= lastWord; ++w) {
        const double value = std::min(std::trunc(perSecond(slots[w - 1]) * factor), 65535.0);
        le::PutU16(out, 2 * w, static_cast<std::uint16_t>(value));
    }
    return static_cast<std::uint32_t>(rate);
}

void WriteTestPattern(std::span<std::uint8_t> out, std::size_t blockBytes)
{
    if ((blockBytes != kSmallBlockBytes && blockBytes != kLargeBlockBytes) || out.size() < blockBytes) {
        return;
    }
    const bool large = blockBytes == kLargeBlockBytes;
    const std::size_t first = ChannelOffsetFor(blockBytes);
    const int channels = large ? 500 : 250;
    const int peak = channels / 2;
    le::PutU16(out, 0, 1000);
    out[6] = 0x41;
    std::fill(out.begin() + 7, out.begin() + static_cast<std::ptrdiff_t>(first), large ? 0x00 : 0xFF);
    std::uint32_t total = 0;
    for (int ch = 0; ch < channels; ++ch) {
        // Falls to 0 at the middle channel and rises again: 500 channels run from 250 down to 0
        // and up to 249, a total of 62500; 250 channels give 15625.
        const int value = ch <= peak ? peak - ch : ch - peak;
        le::PutU16(out, first + 2 * static_cast<std::size_t>(ch), static_cast<std::uint16_t>(value));
        total += static_cast<std::uint32_t>(value);
    }
    le::PutU32(out, 2, total);
}
