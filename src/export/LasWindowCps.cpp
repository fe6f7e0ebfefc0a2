/*
 * Turns a spectrum block into the count rate of one energy window and into a temperature.
 * WindowChannelsFor converts the energy bounds to channel ranges for both spectrum sizes once, and
 * ComputeWindowCps picks the range that fits the block's size, sums its channels and scales the
 * sum by count time and scale factor. Input that cannot give a value yields kLasNull rather than
 * 0, so a missing measurement stays distinct from a window that counted nothing.
 */
#include "export/LasWindowCps.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "platform/ByteLayout.h"
#include "settings/Preferences.h"
#include "stream/DataRecord.h"

namespace {

constexpr int kSmallChannels = 250;
constexpr int kLargeChannels = 500;

// Eight bytes as one word, the first in the lowest place: one load where
// the machine is little-endian.
std::uint64_t Word(const std::uint8_t* bytes)
{
    std::uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&word, bytes, sizeof word);
    } else {
        for (int i = 7; i >= 0; --i) {
            word = (word << 8) | bytes[i];
        }
    }
    return word;
}

std::uint32_t ChannelSum(std::span<const std::uint8_t> block, ChannelRange channels)
{
    // Each channel takes two bytes, hence the doubled first channel and count; the spectrum's
    // start depends on the block size.
    const std::span<const std::uint8_t> counts =
        block.subspan(ChannelOffsetFor(block.size()) + 2 * static_cast<std::size_t>(channels.first),
                      2 * static_cast<std::size_t>(channels.count));
    // Four channels a word: their low and their high bytes summed apart in
    // four 16-bit lanes each, which take 257 words before one could pass
    // 65535. A window sums a few hundred channels for every record.
    constexpr std::uint64_t kLowBytes = 0x00FF00FF00FF00FFull;
    // At most 256 bytes of 255 add up to 65280 in a lane, so no carry reaches the neighbouring
    // lane before the lanes are emptied into the totals.
    constexpr std::size_t kWordsPerFold = 256;
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    std::size_t at = 0;
    while (counts.size() - at >= 8) {
        std::uint64_t lowLanes = 0;
        std::uint64_t highLanes = 0;
        for (std::size_t words = 0; words < kWordsPerFold && counts.size() - at >= 8; ++words, at += 8) {
            const std::uint64_t word = Word(counts.data() + at);
            lowLanes += word & kLowBytes;
            highLanes += (word >> 8) & kLowBytes;
        }
        for (int lane = 0; lane < 4; ++lane) {
            low += static_cast<std::uint32_t>((lowLanes >> (16 * lane)) & 0xFFFF);
            high += static_cast<std::uint32_t>((highLanes >> (16 * lane)) & 0xFFFF);
        }
    }
    // Up to three channels remain when the count is no multiple of four; they are added singly,
    // low byte first.
    for (; at < counts.size(); at += 2) {
        low += counts[at];
        high += counts[at + 1];
    }
    // The high bytes weigh 256 each: channels of 258 and 255 give low 2 + 255 and high 1, so 257 +
    // 256 = 513.
    return low + (high << 8);
}

void TraceTotalCounts(std::uint32_t totalCounts, std::uint32_t windowSum)
{
    if (!g_settings.debugTrace) {
        return;
    }
    char text[160];
    std::snprintf(text, sizeof text, "\n RAW TCG %Xh - %u , RAW WTC %Xh- %u \n\n", totalCounts, totalCounts,
                  windowSum, windowSum);
    CPreferences::CreateTraceLog("  LAS20 Total count", text);
}

} // namespace

LasWindowChannels WindowChannelsFor(double lowerMeV, double upperMeV)
{
    return {ChannelsInEnergyWindow(lowerMeV, upperMeV, kSmallChannels),
            ChannelsInEnergyWindow(lowerMeV, upperMeV, kLargeChannels)};
}

double ComputeWindowCps(std::span<const std::uint8_t> block, const LasWindowChannels& window)
{
    if (block.size() != kSmallBlockBytes && block.size() != kLargeBlockBytes) {
        return kLasNull;
    }
    const std::uint16_t countTimeMs = le::U16(block, 0);
    if (countTimeMs == 0) {
        return kLasNull;
    }
    const std::uint16_t scaleWord = le::U16(block, 8);
    const ChannelRange channels = block.size() == kSmallBlockBytes ? window.small : window.large;
    const std::uint32_t sum = ChannelSum(block, channels);
    // Traced ahead of the empty-window test, so a window without channels still leaves a trace,
    // with a sum of 0.
    TraceTotalCounts(le::U32(block, 2), sum);
    if (channels.count == 0) {
        return kLasNull;
    }
    // Codes above 3 leave the counts unscaled; the test also ensures that narrowing to a byte
    // loses nothing.
    const int factor = scaleWord > 3 ? 1 : ScaleFactorForCode(static_cast<std::uint8_t>(scaleWord));
    // The count time is in milliseconds: 1200 counts in 500 ms make 2400 per second, before the
    // scale factor.
    const double cps = sum * 1000.0 / countTimeMs;
    // A division by 1 changes nothing, and divisions are much of the cost.
    return factor == 1 ? cps : cps / factor;
}

double BlockTemperature(std::span<const std::uint8_t> block, bool highTemp)
{
    if (block.size() < kBlockHeadBytes) {
        return kLasNull;
    }
    // A raw byte of 200 reads as 50 degC, or 100 degC with highTemp set.
    return block[6] * (highTemp ? 0.5 : 0.25);
}
