#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "export/LasExportOptions.h"
#include "stream/EnergyScale.h"

// The channels of one energy window in a 250- and in a 500-channel spectrum,
// worked out once per export from the window's bounds.
struct LasWindowChannels
{
    ChannelRange small; // 250 channels
    ChannelRange large; // 500 channels
};
LasWindowChannels WindowChannelsFor(double lowerMeV, double upperMeV);

// Counts per second of a window in a record's first spectrum block (512 or
// 1024 bytes, head included); kLasNull for a record without a block, a block
// with a count time of 0 or a window that holds no channel.
double ComputeWindowCps(std::span<const std::uint8_t> block, const LasWindowChannels& window);

// Sonde temperature in degC from the block's temperature byte; kLasNull for a
// record without a block.
double BlockTemperature(std::span<const std::uint8_t> block, bool highTemp);
