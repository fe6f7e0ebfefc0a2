#pragma once

// The one energy scale of the program's spectra: channel i of N (250 or 500)
// sits at 0.06 + i x 2.94 / N MeV, whatever the sonde's own coefficients. The
// scope and the LAS energy windows both read energies off this scale.
constexpr double kScaleStartMeV = 0.06;
constexpr double kScaleSpanMeV = 2.94;

double ChannelEnergyMeV(int channel, int channelCount);
// The inverse: the (fractional) channel at which an energy sits.
double EnergyChannel(double energyMeV, int channelCount);

// The channels whose energies lie within [lowerMeV, upperMeV], bounds
// included, as the first channel and how many follow it (0 when none).
struct ChannelRange
{
    int first = 0;
    int count = 0;
};
ChannelRange ChannelsInEnergyWindow(double lowerMeV, double upperMeV, int channelCount);
