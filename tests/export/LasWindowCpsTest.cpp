/*
 * Checks the two steps from an energy window to a rate. The bounds in MeV first become a range of
 * channels; the counts in that range are then summed and divided by the count time and the scale
 * factor. A block has 250 or 500 channels over the same energies, so a window carries one range
 * for each size and the block decides which applies. Where no rate can be formed the answer is
 * kLasNull, which keeps it apart from a measured zero.
 */
#include <gtest/gtest.h>

#include <random>

#include "LasFixture.h"
#include "export/LasWindowCps.h"
#include "stream/EnergyScale.h"

// Counts per second of an energy window, on the program's one energy scale.

namespace las_test {
namespace {

TEST(EnergyScale, ChannelsRunFromSixtyKeVByTheWidthOfTheScaleOverTheChannels)
{
    // The scale covers 2.94 MeV, so a channel is 2.94 / 250 = 0.01176 MeV wide, or half of that
    // with 500 channels.
    EXPECT_DOUBLE_EQ(ChannelEnergyMeV(0, 250), 0.06);
    // Index 250 is one past the last of 250 channels: 3.0 is the upper edge of the scale, and
    // channel 249 lies at 2.98824.
    EXPECT_DOUBLE_EQ(ChannelEnergyMeV(250, 250), 3.0);
    EXPECT_DOUBLE_EQ(ChannelEnergyMeV(1, 250), 0.06 + 0.01176);
    EXPECT_DOUBLE_EQ(ChannelEnergyMeV(1, 500), 0.06 + 0.00588);
    EXPECT_DOUBLE_EQ(EnergyChannel(ChannelEnergyMeV(123, 500), 500), 123.0);
}

struct WindowCase
{
    // Both bounds are in MeV and belong to the window.
    double lower;
    double upper;
    int channels;
    ChannelRange range;
};

class EnergyWindow : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P(EnergyWindow, HoldsTheChannelsWhoseEnergiesLieWithinItsBounds)
{
    const WindowCase& c = GetParam();
    const ChannelRange r = ChannelsInEnergyWindow(c.lower, c.upper, c.channels);
    EXPECT_EQ(r.first, c.range.first);
    EXPECT_EQ(r.count, c.range.count);
    // Checks the range from the other side: the energy of each channel must agree with it, so a
    // range that is one channel too long or too short fails here too.
    for (int ch = 0; ch < c.channels; ++ch) {
        const double e = ChannelEnergyMeV(ch, c.channels);
        const bool inside = ch >= r.first && ch < r.first + r.count;
        EXPECT_EQ(inside, c.lower <= e && e <= c.upper) << "channel " << ch;
    }
}

INSTANTIATE_TEST_SUITE_P(Bounds, EnergyWindow,
                         ::testing::Values(WindowCase{0.06, 3.0, 250, {0, 250}},    // the whole scale
                                           WindowCase{0.06, 3.0, 500, {0, 500}},    //
                                           WindowCase{1.35, 1.55, 250, {110, 17}},  // 0.06 + i x 0.01176
                                           WindowCase{0.06, 0.07, 250, {0, 1}},     // one channel
                                           WindowCase{2.99, 3.0, 250, {250, 0}},    // above the last channel
                                           WindowCase{0.0714, 0.0714, 500, {2, 0}}, // between channels
                                           WindowCase{1.5, 1.4, 250, {0, 0}}, // bounds the wrong way round
                                           WindowCase{-5.0, 100.0, 250, {0, 250}})); // wild bounds

TEST(WindowCps, SumOverTheCountTimeDividedByTheScaleFactor)
{
    const LasWindowChannels window = WindowChannelsFor(1.35, 1.55);
    EXPECT_DOUBLE_EQ(ComputeWindowCps(SpectrumBlock(3), window), 17 * 3.0);
    // Half a second of counting doubles the rate.
    EXPECT_DOUBLE_EQ(ComputeWindowCps(SpectrumBlock(3, kSmallBlockBytes, 500), window), 17 * 3 * 2.0);
    // Scale code 2 divides by 50 and code 3 by 100, so the 1700 counts of the window become 34 or
    // 17 per second.
    EXPECT_DOUBLE_EQ(ComputeWindowCps(SpectrumBlock(100, kSmallBlockBytes, 1000, 80, 2), window),
                     17 * 100 / 50.0);
    EXPECT_DOUBLE_EQ(ComputeWindowCps(SpectrumBlock(100, kSmallBlockBytes, 1000, 80, 3), window), 17.0);
    // A scale word above 3 counts as 0: no division.
    EXPECT_DOUBLE_EQ(ComputeWindowCps(SpectrumBlock(100, kSmallBlockBytes, 1000, 80, 0x0101), window),
                     1700.0);
    EXPECT_DOUBLE_EQ(ComputeWindowCps(SpectrumBlock(1, kLargeBlockBytes), window), 34.0);
}

TEST(WindowCps, EveryChannelOfTheWindowCountsWithItsWholeValue)
{
    // Channels of every size up to the largest count, and windows that start
    // and end anywhere, against a plain sum of the channels.
    std::mt19937 random(24);
    for (const std::size_t blockBytes : {kSmallBlockBytes, kLargeBlockBytes}) {
        const std::size_t channels = blockBytes == kSmallBlockBytes ? 250 : 500;
        for (const bool largest : {false, true}) {
            Bytes block = SpectrumBlock(0, blockBytes);
            for (std::size_t ch = 0; ch < channels; ++ch) {
                // With 0xFFFF in all 500 channels the sum reaches 32,767,500, so adding up in 16
                // bits anywhere on the way would show.
                PutLE(block, ChannelOffsetFor(blockBytes) + 2 * ch,
                      largest ? 0xFFFF : static_cast<std::uint16_t>(random()), 2);
            }
            // The windows begin below the scale and run past its end. The very first one, 0.0 to
            // 0.0, holds no channel and expects kLasNull.
            for (double lower = 0.0; lower < 3.0; lower += 0.37) {
                for (double upper = lower; upper < 3.2; upper += 0.29) {
                    const LasWindowChannels window = WindowChannelsFor(lower, upper);
                    const ChannelRange range = blockBytes == kSmallBlockBytes ? window.small : window.large;
                    std::uint32_t sum = 0;
                    for (int ch = range.first; ch < range.first + range.count; ++ch) {
                        sum += block[ChannelOffsetFor(blockBytes) + 2 * ch] +
                               256u * block[ChannelOffsetFor(blockBytes) + 2 * ch + 1];
                    }
                    // The block counted for 1000 ms without scaling, so the rate equals the sum.
                    // Whole numbers of this size are exact in a double, which is why the
                    // comparison needs no tolerance.
                    const double expected = range.count == 0 ? kLasNull : sum * 1000.0 / 1000;
                    ASSERT_EQ(ComputeWindowCps(block, window), expected) << lower << " to " << upper;
                }
            }
        }
    }
}

TEST(WindowCps, NullWithoutABlockWithoutCountTimeOrWithoutChannels)
{
    EXPECT_EQ(ComputeWindowCps({}, WindowChannelsFor(0.06, 3.0)), kLasNull);
    EXPECT_EQ(ComputeWindowCps(SpectrumBlock(5, kSmallBlockBytes, 0), WindowChannelsFor(0.06, 3.0)),
              kLasNull);
    // 2.995 lies above the last channel of either size, 2.98824 with 250 channels and 2.99412 with
    // 500.
    EXPECT_EQ(ComputeWindowCps(SpectrumBlock(5), WindowChannelsFor(2.995, 3.0)), kLasNull);
    EXPECT_EQ(BlockTemperature({}, false), kLasNull);
    // The raw 81 is read in steps of 0.25.
    EXPECT_EQ(BlockTemperature(SpectrumBlock(0, kSmallBlockBytes, 1000, 81), false), 20.25);
}

} // namespace
} // namespace las_test
