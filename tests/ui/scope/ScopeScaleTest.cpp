/*
 * Checks the arithmetic under the scope picture: energies, channels and mouse positions along the
 * axis, counts to heights, the list of full scales, and the channels read out of a block. The
 * cases dwell on the ends of each range and on rounding, where the parts could drift apart by a
 * pixel or a level.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "stream/EnergyScale.h"
#include "ui/scope/ScopeScale.h"

TEST(ScopeScaleTest, EnergiesAndChannelsShareTheAxis)
{
    const int width = 1000;
    // The axis runs from 0.06 to 3.0 MeV, 2.94 MeV over the whole width.
    EXPECT_EQ(EnergyX(0.06, width), 0);
    EXPECT_EQ(EnergyX(3.0, width), 1000);
    // The result is 489.8, cut to a whole pixel.
    EXPECT_EQ(EnergyX(1.5, width), 489); // 1.44 / 2.94
    // A channel stands where its energy does, for both channel counts.
    for (const int count : {250, 500}) {
        for (const int channel : {0, 119, 250}) {
            EXPECT_NEAR(ChannelX(channel, count, width), EnergyX(ChannelEnergyMeV(channel, count), width),
                        1.0)
                << count << " " << channel;
        }
    }
    EXPECT_EQ(CursorX(146, width), EnergyX(1.46, width));
}

TEST(ScopeScaleTest, MouseGivesTheCursorLevelWithinItsRange)
{
    struct Case
    {
        // Pixel 476 is 0.476 x 2.94 + 0.06 = 1.459 MeV, which must round to 146. Positions outside
        // the picture stop at levels 6 and 300, and a width of zero gives the lowest level.
        int x, width, level;
    } cases[] = {{-50, 1000, 6},   {0, 1000, 6},      {476, 1000, 146},
                 {999, 1000, 300}, {5000, 1000, 300}, {10, 0, 6}};
    for (const Case& c : cases) {
        EXPECT_EQ(CursorLevelAtX(c.x, c.width), c.level) << c.x;
    }
}

TEST(ScopeScaleTest, CursorEntryRoundsToTheNearestLevel)
{
    struct Case
    {
        double mev;
        // 0.29 x 100 comes out just under 29 in binary floating point, and 0.57 x 100 just under
        // 57; cutting instead of rounding would lose a level.
        int level;
    } cases[] = {{0.29, 29}, {0.57, 57}, {1.46, 146}, {2.995, 300}, {0.0, 6}, {7.0, 300}, {0.064, 6}};
    for (const Case& c : cases) {
        EXPECT_EQ(CursorLevelOfEntry(c.mev).value_or(-1), c.level) << c.mev;
    }
    // Something that isn't a number gives no level, rather than one of the limits.
    EXPECT_FALSE(CursorLevelOfEntry(std::nan("")));
}

TEST(ScopeScaleTest, OnlyListedFullScales)
{
    for (const std::uint16_t level : {1, 10, 20, 50, 100, 200, 500, 1000}) {
        EXPECT_TRUE(IsListedFullScale(level)) << level;
    }
    for (const std::uint16_t level : {0, 2, 65000}) {
        EXPECT_FALSE(IsListedFullScale(level)) << level;
    }
}

TEST(ScopeScaleTest, CountsPerSecondAndHeights)
{
    // 50 counts in 500 ms are 100 per second. Scale code 2 brings the same counts down to 2.
    EXPECT_DOUBLE_EQ(ChannelCps(50, 500, 0), 100.0);
    EXPECT_DOUBLE_EQ(ChannelCps(50, 0, 0), 50000.0); // no count time counts as 1 ms
    EXPECT_DOUBLE_EQ(ChannelCps(50, 500, 2), 2.0);
    EXPECT_DOUBLE_EQ(ChannelCps(50, 500, 9), 100.0); // unknown scale code counts as 0
    // The baseline lies two rows above the bottom, so a height of 102 leaves 100 rows and the
    // expected values read as percentages from the top.
    const int h = 102;
    EXPECT_DOUBLE_EQ(CountsY(0, 100, h), 100.0);
    EXPECT_DOUBLE_EQ(CountsY(50, 100, h), 50.0);
    // Counts above the full scale stop at the top edge.
    EXPECT_DOUBLE_EQ(CountsY(500, 100, h), 0.0);
    EXPECT_DOUBLE_EQ(CountsY(10000, kLogFullScale, h), 0.0);
    EXPECT_NEAR(CountsY(1000, kLogFullScale, h), 20.0, 1e-9); // one decade down
    // Counts below the five decades of the log scale rest on the baseline.
    EXPECT_DOUBLE_EQ(CountsY(0.01, kLogFullScale, h), 100.0);
    EXPECT_DOUBLE_EQ(CountsY(5, 0, h), 100.0); // a zero full scale never divides
}

TEST(ScopeScaleTest, ChannelsComeFromTheBlockOfTheirTraceLength)
{
    std::vector<std::uint8_t> block(1024, 0);
    // One block serves both layouts: trace length 1 starts reading at byte 12, length 2 at byte
    // 24, where 0x34, 0x12 gives 0x1234 with the low byte first.
    block[12] = 7;
    block[24] = 0x34;
    block[25] = 0x12;
    BlockChannels c = ReadBlockChannels(block, 1);
    EXPECT_EQ(c.channelCount, 250);
    EXPECT_EQ(c.values[0], 7);
    c = ReadBlockChannels(block, 2);
    EXPECT_EQ(c.channelCount, 500);
    EXPECT_EQ(c.values[0], 0x1234);
    // 500 channels from byte 24 need 1024 bytes. A shorter block gives no channels at all, not a
    // part of them.
    EXPECT_EQ(ReadBlockChannels(std::span(block).first(600), 2).channelCount, 0); // cut block
}
