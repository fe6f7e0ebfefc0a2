/*
 * Converts between spectrum values and picture positions, without keeping any state. Energies,
 * channels and cursor levels all go through the one energy scale, so their x positions agree. For
 * y, a raw channel value first becomes counts per second and is then placed on a linear or
 * logarithmic axis.
 */
#include "ui/scope/ScopeScale.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "stream/EnergyScale.h"

namespace {

constexpr std::array<std::uint16_t, 8> kFullScales{kLogFullScale, 10, 20, 50, 100, 200, 500, 1000};
// The logarithmic scale: ln(10 v) from ln(1) at 0.1 cps to ln(100000) at 10000.
const double kLogTop = std::log(100000.0);

// Any channel count gives the same position for an energy: the scale is
// proportional.
constexpr int kAxisChannels = 500;

} // namespace

std::span<const std::uint16_t> ListedFullScales()
{
    return kFullScales;
}

bool IsListedFullScale(std::uint16_t fullScale)
{
    return std::find(kFullScales.begin(), kFullScales.end(), fullScale) != kFullScales.end();
}

int EnergyX(double energyMeV, int width)
{
    return static_cast<int>(EnergyChannel(energyMeV, kAxisChannels) * width / kAxisChannels);
}

double ChannelX(int channel, int channelCount, int width)
{
    if (channelCount <= 0) {
        return 0.0;
    }
    return EnergyChannel(ChannelEnergyMeV(channel, channelCount), channelCount) * width / channelCount;
}

int CursorX(int level, int width)
{
    return EnergyX(level / 100.0, width);
}

int CursorLevelAtX(int x, int width)
{
    if (width <= 0) {
        return kCursorLevelMin;
    }
    // The added pixel makes up for the truncation in EnergyX. At width 500, level 146 is drawn at
    // x 238, which reads back as 1.465 MeV and so 146; without it, 1.459 would give 145.
    const double energy = ChannelEnergyMeV(0, kAxisChannels) + (x + 1.0) / width * kScaleSpanMeV;
    return std::clamp(static_cast<int>(energy * 100.0), kCursorLevelMin, kCursorLevelMax);
}

std::optional<int> CursorLevelOfEntry(double energyMeV)
{
    // Infinities are turned away here too, before the clamp could make them a range limit.
    if (!std::isfinite(energyMeV)) {
        return std::nullopt;
    }
    const double clamped = std::clamp(energyMeV, kCursorLevelMin / 100.0, kCursorLevelMax / 100.0);
    return static_cast<int>(std::lround(clamped * 100.0));
}

double ChannelCps(std::uint16_t value, std::uint32_t countTimeMs, int scaleCode)
{
    static constexpr std::array<double, 4> kDivisors{1.0, 10.0, 50.0, 100.0};
    // With value 50, 2000 ms and scale code 2 this is 25 counts per second, then 0.5 after the
    // division by 50. A code outside 0 to 3 divides by 1.
    const double cps = value * 1000.0 / (countTimeMs == 0 ? 1u : countTimeMs);
    return cps / kDivisors[scaleCode >= 0 && scaleCode <= 3 ? scaleCode : 0];
}

double CountsY(double cps, std::uint16_t fullScale, int height)
{
    double top = fullScale;
    double value = cps;
    if (fullScale == kLogFullScale) {
        top = kLogTop;
        // Zero skips the logarithm and stays on the baseline; rates below 0.1 give a negative
        // logarithm, which the clamp brings there too. At height 102, 10 counts per second gives
        // ln(100), two fifths of the top, so y is 60.
        if (value > 0.0) {
            value = std::log(10.0 * value);
        }
    }
    if (!(top > 0.0)) {
        return height - 2;
    }
    value = std::clamp(value, 0.0, top);
    return (height - 2) - value * (height - 2) / top;
}

BlockChannels ReadBlockChannels(std::span<const std::uint8_t> block, int traceLength)
{
    const int count = traceLength == 2 ? 500 : 250;
    const std::size_t offset = traceLength == 1 ? 12 : traceLength == 2 ? 24 : 0;
    BlockChannels channels;
    // Checked before any byte is read: 512 bytes are needed for trace length 1, 1024 for 2 and 500
    // otherwise.
    if (block.size() < offset + 2 * static_cast<std::size_t>(count)) {
        return channels;
    }
    channels.channelCount = count;
    channels.values.resize(count);
    for (int i = 0; i < count; ++i) {
        const std::size_t at = offset + 2 * static_cast<std::size_t>(i);
        // Each channel is two bytes, low byte first.
        channels.values[i] = static_cast<std::uint16_t>(block[at] | (block[at + 1] << 8));
    }
    return channels;
}
