#include <gtest/gtest.h>

#include "app/AcquisitionBlocks.h"
#include "ui/depthlog/LogRowMath.h"

namespace {

struct LinesCase
{
    int scale, interval, mode, lines;
    double metres;
};

TEST(LogRowsPerSample, FollowScaleAndIntervalInDepthModesOnly)
{
    const LinesCase cases[] = {
        {100, 10, RecModeDown, 5, 0.02},    {500, 100, RecModeUp, 10, 0.1},
        {25, 100, RecModeDown, 200, 0.005}, {200, 50, RecModeUp, 10, 0.05},
        {250, 10, RecModeDown, 20, 0.005}, // unknown scale counts as 25
        {50, 30, RecModeDown, 10, 0.01},   // unknown interval counts as 10
        {500, 100, RecModeTime, 5, 0.005},  {25, 10, RecModeStacking, 5, 0.005},
    };
    for (const LinesCase& c : cases) {
        const SampleLines got = LinesForSample(c.scale, c.interval, c.mode);
        EXPECT_EQ(got.lines, c.lines) << c.scale << "/" << c.interval;
        EXPECT_DOUBLE_EQ(got.metresPerLine, c.metres) << c.scale << "/" << c.interval;
    }
}

struct MarkCase
{
    std::int64_t last, depth;
    int scale;
    int tick;
    bool label;
    std::int64_t labelValue;
};

TEST(DepthMarks, TicksAndLabelsBySpanAndScale)
{
    const MarkCase cases[] = {
        {98, 100, 100, 6, true, 100},              // a metre going down
        {102, 100, 100, 6, true, 100},             // and going up
        {-98, -100, 100, 6, true, -100},           // negative metres
        {-1, 1, 100, 6, true, 0},                  // zero is always labelled
        {8, 10, 100, 4, false, 0},                 // 10 cm at fine scales
        {48, 50, 100, 6, false, 0},                // 50 cm
        {48, 50, 200, 4, false, 0},                // 50 cm at 1/250
        {8, 10, 200, 0, false, 0},                 // 10 cm is no mark at 1/250
        {90, 100, 500, 6, false, 0},               // every metre ticks at 1/500...
        {490, 500, 500, 6, true, 500},             // ...every 5 m is labelled
        {40, 60, 100, 6, false, 0},                // 50 and 60 cm: the one nearest the last mark
        {101, 102, 100, 0, false, 0},              // no mark
        {0, 250, 100, 6, true, 200},               // the label nearest the row wins
        {-5, 10'000'000, 25, 6, true, 10'000'000}, // 100 km in one step
    };
    for (const MarkCase& c : cases) {
        const DepthMark got = ExamineDepthMarks(c.last, c.depth, c.scale);
        EXPECT_EQ(got.tick, c.tick) << c.last << "->" << c.depth << " @" << c.scale;
        EXPECT_EQ(got.label, c.label) << c.last << "->" << c.depth << " @" << c.scale;
        if (c.label) {
            EXPECT_EQ(got.labelValue, c.labelValue) << c.last << "->" << c.depth;
        }
    }
}

TEST(DepthMarks, DamagedDepthsAreHeldWithinBounds)
{
    EXPECT_EQ(DepthCentimetres(12.345), 1235); // 1234.5 cm, the half away from zero
    EXPECT_EQ(DepthCentimetres(-1.0), -100);
    EXPECT_EQ(DepthCentimetres(std::numeric_limits<double>::quiet_NaN()), 0);
    const std::int64_t huge = DepthCentimetres(1e300);
    EXPECT_GT(huge, 0);
    EXPECT_EQ(DepthCentimetres(-1e300), -huge);
    const DepthMark mark = ExamineDepthMarks(-huge, huge, 25);
    EXPECT_TRUE(mark.label);
}

// A row's depth is a sum of binary fractions (0.29 m is 0.28999...) or a
// record's millimetres: its centimetre is the nearest.
TEST(DepthMarks, ARowsCentimetreIsTheNearest)
{
    EXPECT_EQ(DepthCentimetres(0.29), 29);
    EXPECT_EQ(DepthCentimetres(8.15 - 0.1), 805);
    EXPECT_EQ(DepthCentimetres(12.347), 1235);
    EXPECT_EQ(DepthCentimetres(12.343), 1234);
    EXPECT_EQ(DepthCentimetres(-0.29), -29);
    EXPECT_EQ(DepthCentimetres(-12.347), -1235);
}

TEST(DepthMarks, LabelTextIsTheMetreNumber)
{
    char buffer[24];
    EXPECT_STREQ(MetreLabel(100, buffer), "1");
    EXPECT_STREQ(MetreLabel(-100, buffer), "-1");
    EXPECT_STREQ(MetreLabel(0, buffer), "0");
    EXPECT_STREQ(MetreLabel(123400, buffer), "1234");
}

} // namespace
