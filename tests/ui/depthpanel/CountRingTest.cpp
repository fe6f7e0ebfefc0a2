/*
 * Feeds counts into a CountRing one at a time and checks the average it gives after each. Rates
 * pairs every Add with a Rate of the same filter length, so a test can compare a whole run of
 * averages. A ring passed to it again keeps its earlier counts, and several tests depend on that.
 */
#include <gtest/gtest.h>
#include <vector>

#include "ui/depthpanel/CountRing.h"

namespace {

std::vector<double> Rates(CountRing& ring, const std::vector<double>& counts, int filter)
{
    std::vector<double> rates;
    for (const double count : counts) {
        ring.Add(count, filter, true);
        rates.push_back(ring.Rate(filter, true));
    }
    return rates;
}

TEST(CountRing, AveragesTheLastCountsAfterAFirstFill)
{
    CountRing ring;
    // The fourth count pushes out the first: 10, 30 / 2 = 15, 60 / 3 = 20, then (20 + 30 + 40) / 3
    // = 30.
    EXPECT_EQ(Rates(ring, {10, 20, 30, 40}, 3), (std::vector<double>{10, 15, 20, 30}));
    CountRing twenty;
    EXPECT_EQ(Rates(twenty, {50}, 20), (std::vector<double>{50}));
}

TEST(CountRing, WrapsAtTheCurrentLengthAlsoAfterItWasLowered)
{
    CountRing ring;
    Rates(ring, std::vector<double>(15, 7.0), 10); // a full ring of 10, index past 3
    ASSERT_GT(ring.Index(), 3);
    const std::vector<double> rates = Rates(ring, {30, 30, 30, 30, 30}, 3);
    for (int i = 0; i < 200; ++i) {
        ring.Add(9, 3, true);
        ASSERT_LT(ring.Index(), 3);
    }
    EXPECT_DOUBLE_EQ(ring.Rate(3, true), 9.0);
    EXPECT_DOUBLE_EQ(rates.back(), 30.0);
}

TEST(CountRing, AResetOrAnIdleLinkAveragesOnlyTheNewCounts)
{
    CountRing reset;
    Rates(reset, {100, 100, 100, 100, 100}, 4);
    reset.Reset();
    EXPECT_EQ(Rates(reset, {8, 10}, 4), (std::vector<double>{8, 9}));

    CountRing idle;
    Rates(idle, {100, 100}, 4); // index 2, mid-fill
    idle.RestartFill();
    EXPECT_DOUBLE_EQ(idle.Rate(4, true), 0.0);
    EXPECT_EQ(Rates(idle, {8, 10}, 4), (std::vector<double>{8, 9}));
}

TEST(CountRing, AveragingOffShowsTheLastCountAndRestartsTheRing)
{
    CountRing ring;
    Rates(ring, {100, 100, 100}, 3);
    ring.Add(7.5, 3, false);
    EXPECT_DOUBLE_EQ(ring.Rate(3, false), 8.0); // rounded half away
    // Had the three counts of 100 remained, the first average would not be 20.
    EXPECT_EQ(Rates(ring, {20, 40}, 3), (std::vector<double>{20, 30}));
}

TEST(CountRing, AFilterOfZeroAveragesOneCount)
{
    CountRing ring;
    EXPECT_EQ(Rates(ring, {10, 20, 30}, 0), (std::vector<double>{10, 20, 30}));
}

} // namespace
