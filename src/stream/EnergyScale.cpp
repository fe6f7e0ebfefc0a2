#include "stream/EnergyScale.h"

#include <algorithm>
#include <cmath>

double ChannelEnergyMeV(int channel, int channelCount)
{
    return kScaleStartMeV + channel * kScaleSpanMeV / channelCount;
}

double EnergyChannel(double energyMeV, int channelCount)
{
    return (energyMeV - kScaleStartMeV) * channelCount / kScaleSpanMeV;
}

namespace {

// A channel position held within 0..channelCount before it becomes an int, so
// that a wild bound cannot overflow the conversion.
int ClampedChannel(double position, int channelCount)
{
    return static_cast<int>(std::clamp(position, 0.0, static_cast<double>(channelCount)));
}

// The inverse can land a hair off a channel whose energy equals the bound;
// the channel energies themselves decide, so both directions agree.
int FirstChannelAtOrAbove(double energyMeV, int channelCount)
{
    int channel = ClampedChannel(std::ceil(EnergyChannel(energyMeV, channelCount)), channelCount);
    while (channel > 0 && ChannelEnergyMeV(channel - 1, channelCount) >= energyMeV) {
        --channel;
    }
    while (channel < channelCount && ChannelEnergyMeV(channel, channelCount) < energyMeV) {
        ++channel;
    }
    return channel;
}

int FirstChannelAbove(double energyMeV, int channelCount)
{
    int channel = ClampedChannel(std::floor(EnergyChannel(energyMeV, channelCount)) + 1, channelCount);
    while (channel > 0 && ChannelEnergyMeV(channel - 1, channelCount) > energyMeV) {
        --channel;
    }
    while (channel < channelCount && ChannelEnergyMeV(channel, channelCount) <= energyMeV) {
        ++channel;
    }
    return channel;
}

} // namespace

ChannelRange ChannelsInEnergyWindow(double lowerMeV, double upperMeV, int channelCount)
{
    if (channelCount <= 0 || !(lowerMeV <= upperMeV)) {
        return {};
    }
    const int first = FirstChannelAtOrAbove(lowerMeV, channelCount);
    const int end = FirstChannelAbove(upperMeV, channelCount);
    return end > first ? ChannelRange{first, end - first} : ChannelRange{first, 0};
}
