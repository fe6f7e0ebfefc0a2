#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Where the scope puts energies, counts and the cursor. The energy axis is the
// program's one energy scale: 0.06 MeV at the left edge, 3 MeV at the right,
// for 250 and 500 channels alike, so that a line, the cursor and a channel of
// the same energy stand at the same x.

// The cursor is kept in units of 10 keV, from 0.06 to 3 MeV.
constexpr int kCursorLevelMin = 6;
constexpr int kCursorLevelMax = 300;
// Full scale 1 is the logarithmic scale, 0.1 to 10000 counts per second.
constexpr std::uint16_t kLogFullScale = 1;

// The full scales an operator can choose, in their order in the list.
std::span<const std::uint16_t> ListedFullScales();
bool IsListedFullScale(std::uint16_t fullScale);

// x of an energy in a picture `width` pixels wide (truncated).
int EnergyX(double energyMeV, int width);
// x of channel `channel` of `channelCount` (before truncation).
double ChannelX(int channel, int channelCount, int width);
// x of a cursor level.
int CursorX(int level, int width);
// The cursor level under the mouse at `x`, within the cursor's range.
int CursorLevelAtX(int x, int width);
// The cursor level of an energy typed in MeV: clamped to the range and
// rounded to the nearest level; nothing for a value that is not a number.
std::optional<int> CursorLevelOfEntry(double energyMeV);

// Counts per second of a channel value over a count time (0 counts as 1 ms),
// divided down by the block's scale code (1, 2, 3: 10, 50, 100).
double ChannelCps(std::uint16_t value, std::uint32_t countTimeMs, int scaleCode);
// y of a counts-per-second value in a picture `height` pixels high.
double CountsY(double cps, std::uint16_t fullScale, int height);

// The channels of a spectrum block: trace length 1 is 250 channels from byte
// 12, 2 is 500 from byte 24, anything else 250 from byte 0. Empty when the
// block is too short to hold them.
struct BlockChannels
{
    int channelCount = 0;
    std::vector<std::uint16_t> values;
};
BlockChannels ReadBlockChannels(std::span<const std::uint8_t> block, int traceLength);
