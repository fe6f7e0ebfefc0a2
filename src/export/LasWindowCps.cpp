#include "export/LasWindowCps.h"

#include <cstdio>

#include "platform/ByteLayout.h"
#include "settings/Preferences.h"
#include "stream/DataRecord.h"

namespace {

constexpr int kSmallChannels = 250;
constexpr int kLargeChannels = 500;

std::uint32_t ChannelSum(std::span<const std::uint8_t> block, ChannelRange channels)
{
    const std::span<const std::uint8_t> counts =
        block.subspan(ChannelOffsetFor(block.size()) + 2 * static_cast<std::size_t>(channels.first),
                      2 * static_cast<std::size_t>(channels.count));
    // Low and high bytes summed apart: a loop the compiler runs many
    // channels at a time.
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    for (std::size_t i = 0; i < counts.size(); i += 2) {
        low += counts[i];
        high += counts[i + 1];
    }
    return low + (high << 8);
}

void TraceTotalCounts(std::uint32_t totalCounts, std::uint32_t windowSum)
{
    if (!g_debugTrace)
        return;
    char text[160];
    std::snprintf(text, sizeof text, "\n RAW TCG %Xh - %.0f , RAW WTC %Xh- %0.f \n\n", totalCounts,
                  static_cast<double>(totalCounts), windowSum, static_cast<double>(windowSum));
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
    if (block.size() != kSmallBlockBytes && block.size() != kLargeBlockBytes)
        return kLasNull;
    const std::uint16_t countTimeMs = le::U16(block, 0);
    if (countTimeMs == 0)
        return kLasNull;
    const std::uint16_t scaleWord = le::U16(block, 8);
    const ChannelRange channels = block.size() == kSmallBlockBytes ? window.small : window.large;
    const std::uint32_t sum = ChannelSum(block, channels);
    TraceTotalCounts(le::U32(block, 2), sum);
    if (channels.count == 0)
        return kLasNull;
    const int factor = scaleWord > 3 ? 1 : ScaleFactorForCode(static_cast<std::uint8_t>(scaleWord));
    return sum * 1000.0 / countTimeMs / factor;
}

double BlockTemperature(std::span<const std::uint8_t> block, bool highTemp)
{
    if (block.size() < kBlockHeadBytes)
        return kLasNull;
    return block[6] * (highTemp ? 0.5 : 0.25);
}
