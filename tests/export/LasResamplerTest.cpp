/*
 * Checks how a run's records become the rows of the temporary file, and at which depths those rows
 * are later written as lines. Tests go through Resample, which loads the run, builds the file and
 * reads its rows back, leaving the run's facts in info and summary. SpeedLineDepths then walks
 * that same file, so it needs a Resample before it. Depths are compared as whole millimetres,
 * which leaves no room for rounding.
 */
#include <gtest/gtest.h>

#include "LasFixture.h"
#include "export/LasLines.h"
#include "export/LasResampler.h"
#include "export/LasRunLoader.h"

// Rows of "las.tmp": one per grid step, with the gap question, the gamma
// offset and records without a spectrum.

namespace las_test {
namespace {

class LasResampling : public LasTest
{
protected:
    // The run is read twice, first by the loader for its span and interval and then by the
    // builder, so each gets a source of its own. Calling this again in one test replaces info and
    // the file, but questions keeps counting.
    std::vector<LasTmpRecord> Resample(const std::vector<FixtureRecord>& run, const WellHeaderBlock& header,
                                       std::vector<bool> answers = {})
    {
        MemoryRunSource loadSource(run);
        EXPECT_TRUE(LoadLasRun(loadSource, header, info));
        LasExportOptions options = EveryCurve();
        options.tmpPath = PathOf("las.tmp");
        LasExportCallbacks callbacks;
        callbacks.stopAtGap = [&] {
            ++questions;
            // The nth question takes the nth answer. With too few answers at() throws, so a test
            // that passes none also fails if the gap question is asked at all.
            return answers.at(static_cast<std::size_t>(questions - 1));
        };
        MemoryRunSource source(run);
        EXPECT_EQ(BuildLasTmpFile(source, info, options, callbacks, summary), LasTmpStatus::Built);
        return TmpRows(options.tmpPath);
    }

    static std::vector<std::int32_t> Depths(const std::vector<LasTmpRecord>& rows)
    {
        std::vector<std::int32_t> d;
        for (const auto& r : rows) {
            d.push_back(r.depthMm);
        }
        return d;
    }
    // Where the lines of the last run resampled put its speeds (a time or
    // stacking run: every curve), the whole run in its order.
    std::vector<std::int32_t> SpeedLineDepths() const
    {
        // Speed alone is switched on, so for a depth run the walker's lines are those of the speed
        // curve, without lines at depths shifted by the gamma offset.
        LasExportOptions options;
        options.useSpeed = true;
        options.fromDepth = info.spanFirst;
        options.toDepth = info.spanLast;
        LasLineWalker walker(info, options);
        EXPECT_TRUE(walker.Open(PathOf("las.tmp")));
        std::vector<std::int32_t> depths;
        for (LasLine line; walker.Next(line);) {
            depths.push_back(line.depthMm);
        }
        return depths;
    }
    static std::vector<std::uint16_t> Gammas(const std::vector<LasTmpRecord>& rows)
    {
        std::vector<std::uint16_t> g;
        for (const auto& r : rows) {
            g.push_back(r.nGamma);
        }
        return g;
    }

    LasRunInfo info;
    LasTmpSummary summary;
    int questions = 0;
};

TEST_F(LasResampling, DownRunGivesOneRowPerStepFromTheFirstDepth)
{
    const auto rows = Resample(EvenRun(10000, 100, 21), FixtureHeader(HeaderModeDown, 10));
    // Both ends count: 10.00 m to 12.00 m in steps of 10 cm is 20 intervals but 21 records and
    // rows.
    EXPECT_EQ(info.runRecords, 21);
    EXPECT_EQ(info.intervalMm, 100);
    ASSERT_EQ(rows.size(), 21u);
    for (int i = 0; i < 21; ++i) {
        EXPECT_EQ(rows[i].depthMm, 10000 + 100 * i);
    }
}

TEST_F(LasResampling, UpRunRunsFromTheDeepestDepthUpward)
{
    const auto rows = Resample(EvenRun(12000, -100, 21), FixtureHeader(HeaderModeUp, 10));
    // The interval carries the direction, negative for an up run.
    EXPECT_EQ(info.intervalMm, -100);
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_EQ(rows.front().depthMm, 12000);
    EXPECT_EQ(rows.back().depthMm, 10000);
}

// Past the last record nothing was measured: the offset adds no row there
// that would repeat the last record's values.
TEST_F(LasResampling, GammaOffsetAddsNoRowPastTheLastRecord)
{
    // The offset of 30 cm is three steps, so a builder that made room for it would give 24 rows.
    // The last row keeps its own record's NGAMMA, 100 + 20, which shows that the rows hold gamma
    // unshifted.
    const auto rows = Resample(EvenRun(10000, 100, 21), FixtureHeader(HeaderModeDown, 10, 30));
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_EQ(rows.back().depthMm, 12000);
    EXPECT_EQ(rows.back().nGamma, 120);
}

// One jump between two records and the rows it must give. The last of several rows takes the
// record's own depth, so 10407 ends at 10407 and not on the grid at 10400. A record behind the
// first still moves the rows forward: 9800 is 200 mm back, which makes two steps on, to 10200.
struct SpacingCase
{
    std::int32_t nextMm; // the second record, after one at 10.00 m; step 10 cm
    std::vector<std::int32_t> depthsMm;
};

class RecordSpacing : public LasResampling, public ::testing::WithParamInterface<SpacingCase>
{
};

TEST_P(RecordSpacing, RowsForTheNextRecord)
{
    std::vector<FixtureRecord> run = EvenRun(10000, 100, 2);
    run[1].depthMm = GetParam().nextMm;
    EXPECT_EQ(Depths(Resample(run, FixtureHeader(HeaderModeDown, 10))), GetParam().depthsMm);
    // Even the longest jump here, a little over four steps, must pass without the gap question.
    EXPECT_EQ(questions, 0);
}

INSTANTIATE_TEST_SUITE_P(DownRun, RecordSpacing,
                         ::testing::Values(SpacingCase{10010,
                                                       {10000}}, // 1 cm: no row
                                                                 // 6 cm: one, at the record's own depth
                                           SpacingCase{10060, {10000, 10060}},
                                           // 40 cm: four, the last at the record
                                           SpacingCase{10400, {10000, 10100, 10200, 10300, 10400}},
                                           SpacingCase{10407, {10000, 10100, 10200, 10300, 10407}},
                                           // behind: on by 2
                                           SpacingCase{9800, {10000, 10100, 10200}}));

struct GridCase
{
    int stepCm;
    int headerMode;
    std::int32_t firstMm; // a record every step from here, twelve in all
};

class WholeCentimetreGrid : public LasResampling, public ::testing::WithParamInterface<GridCase>
{
};

// Depths such as 10.04 m or 16.08 m are a hair short of their centimetre in
// binary, and 0.07 m x 100 is a hair above 7: the rows must still start on
// the first record's depth, to the millimetre where it lies between
// centimetres, and move by exactly the step.
TEST_P(WholeCentimetreGrid, EveryRowMovesByTheStepFromTheFirstRecordsDepth)
{
    const GridCase c = GetParam();
    // Records and expected rows share this sign, so one body serves both directions. The step is
    // in centimetres, hence the factor 10 for millimetres.
    const int sign = c.headerMode == HeaderModeUp ? -1 : 1;
    const auto rows = Resample(EvenRun(c.firstMm, sign * c.stepCm * 10, 12),
                               FixtureHeader(c.headerMode, c.stepCm, 3 * c.stepCm));
    const std::vector<std::int32_t> depths = Depths(rows);
    ASSERT_EQ(depths.size(), 12u);
    std::vector<std::int32_t> expected;
    for (int i = 0; i < 12; ++i) {
        // For step 7 going up from 16080 this gives 16080, 16010 and so on to 15310. From 21199 by
        // 10 cm the odd millimetre stays in each row, down to 20099.
        expected.push_back(c.firstMm + sign * c.stepCm * 10 * i);
    }
    EXPECT_EQ(depths, expected);
}

INSTANTIATE_TEST_SUITE_P(
    StartsShortOfTheirCentimetre, WholeCentimetreGrid,
    ::testing::Values(GridCase{1, HeaderModeDown, 16080}, GridCase{1, HeaderModeUp, 10040},
                      GridCase{5, HeaderModeDown, 10040}, GridCase{5, HeaderModeUp, 32000},
                      GridCase{7, HeaderModeDown, 10000}, GridCase{7, HeaderModeUp, 16080},
                      GridCase{10, HeaderModeDown, 16080}, GridCase{10, HeaderModeUp, 10040},
                      GridCase{20, HeaderModeDown, 32160}, GridCase{20, HeaderModeUp, 16080},
                      GridCase{10, HeaderModeUp, 21199}, GridCase{10, HeaderModeDown, 10007}));

TEST_F(LasResampling, GapAnsweredNoIsFilledWithNullRowsUpToTheRecordsOwnRow)
{
    // Records at 10000 and 10100, then at 10800, 10900 and 11000: seven steps lie between the
    // second and the third.
    std::vector<FixtureRecord> run = EvenRun(10000, 100, 2);
    const auto after = EvenRun(10800, 100, 3);
    run.insert(run.end(), after.begin(), after.end());
    const auto rows = Resample(run, FixtureHeader(HeaderModeDown, 10, 20), {false});
    EXPECT_EQ(questions, 1) << "asked once for the gap, not again at every later record";
    EXPECT_EQ(Depths(rows), (std::vector<std::int32_t>{10000, 10100, 10200, 10300, 10400, 10500, 10600, 10700,
                                                       10800, 10900, 11000}));
    // Rows 2 to 7 are the six depths from 10200 to 10700. Row 8, at 10800, belongs to the first
    // record after the gap and has real values again.
    for (int i = 2; i < 8; ++i) {
        EXPECT_EQ(rows[i].speedWord, kLasNoSpeedWord);
        EXPECT_EQ(rows[i].nGamma, kLasNoGamma);
        EXPECT_EQ(rows[i].temperature, kLasNull);
        EXPECT_EQ(rows[i].windows[0], kLasNull);
    }
    // The count restarts at 100 after the gap because the second part is an EvenRun of its own.
    // 65535 is the stored mark for no gamma.
    EXPECT_EQ(Gammas(rows), (std::vector<std::uint16_t>{100, 101, 65535, 65535, 65535, 65535, 65535, 65535,
                                                        100, 101, 102}));
}

TEST_F(LasResampling, GapAnsweredYesEndsTheReadingAtTheLastRowWritten)
{
    std::vector<FixtureRecord> run = EvenRun(10000, 100, 2);
    const auto after = EvenRun(10800, 100, 3);
    run.insert(run.end(), after.begin(), after.end());
    const auto rows = Resample(run, FixtureHeader(HeaderModeDown, 10, 20), {true});
    EXPECT_EQ(questions, 1);
    // Stopping is not an error: Resample has already checked that the build reported Built, so
    // this flag is what tells a run cut short by the answer from a complete one.
    EXPECT_TRUE(summary.stoppedAtGap);
    // The three records after the gap leave no trace, and no null rows are written toward them.
    EXPECT_EQ(Depths(rows), (std::vector<std::int32_t>{10000, 10100}));
    EXPECT_EQ(Gammas(rows), (std::vector<std::uint16_t>{100, 101}));
}

TEST_F(LasResampling, EachGapIsAskedAboutOnce)
{
    std::vector<FixtureRecord> run = EvenRun(10000, 100, 1);
    // Gives jumps of ten steps, one step and nine steps. Only the long ones ask, hence two
    // answers, and with both gaps filled the rows run unbroken from 10000 to 12000, 21 in all.
    for (std::int32_t mm : {11000, 11100, 12000}) {
        run.push_back(EvenRun(mm, 0, 1)[0]);
    }
    const auto rows = Resample(run, FixtureHeader(HeaderModeDown, 10), {false, false});
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(rows.size(), 21u);
    EXPECT_EQ(rows.back().depthMm, 12000);
}

TEST_F(LasResampling, RecordWithoutSpectrumHasNullTemperatureAndWindowsNotThePreviousOnes)
{
    auto run = EvenRun(10000, 100, 3);
    // Only the spectrum is taken away. The record still has its speed and NGAMMA, so its row must
    // keep 101 while the values that come from the block turn null.
    run[1].block.clear();
    const auto rows = Resample(run, FixtureHeader(HeaderModeDown, 10));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].temperature, 20.0);
    EXPECT_EQ(rows[1].temperature, kLasNull);
    for (double w : rows[1].windows) {
        EXPECT_EQ(w, kLasNull);
    }
    EXPECT_EQ(rows[1].nGamma, 101);
    // Each of the 250 channels holds 3 in the third record, and the first window covers them all.
    // It also shows that the null row before it does not carry over.
    EXPECT_EQ(rows[2].windows[0], 250.0 * 3);
}

TEST_F(LasResampling, HighTemperatureSondeCountsHalfDegrees)
{
    const auto rows = Resample(EvenRun(10000, 100, 1), FixtureHeader(HeaderModeDown, 10, 0, 1));
    // The same byte 80 that gives 20.0 in the test above, now at half a degree a count.
    EXPECT_EQ(rows.at(0).temperature, 40.0);
}

// A record's counts belong half a step back toward where the sonde came
// from: above its grid depth in a down run, below it in an up run.
TEST_F(LasResampling, EachRowsSpeedWasMeasuredHalfAStepBackTowardWhereTheSondeCameFrom)
{
    Resample(EvenRun(10000, 100, 3), FixtureHeader(HeaderModeDown, 10, 30));
    // Half of 100 mm off 10000 is 9950. The header's gamma offset of 30 cm plays no part in where
    // the speed goes.
    EXPECT_EQ(SpeedLineDepths(), (std::vector<std::int32_t>{9950, 10050, 10150}));
    Resample(EvenRun(13000, -100, 3), FixtureHeader(HeaderModeUp, 10, 30));
    // Going up, the sonde came from below, so the half step is added: 13000 becomes 13050.
    EXPECT_EQ(SpeedLineDepths(), (std::vector<std::int32_t>{13050, 12950, 12850}));
    Resample(EvenRun(10000, 50, 3), FixtureHeader(HeaderModeDown, 5));
    // Half a 5 cm step is 25 mm, so the lines need not lie on whole centimetres.
    EXPECT_EQ(SpeedLineDepths(), (std::vector<std::int32_t>{9975, 10025, 10075}));
    Resample(EvenRun(21199, -100, 3), FixtureHeader(HeaderModeUp, 10, 15));
    EXPECT_EQ(SpeedLineDepths(), (std::vector<std::int32_t>{21249, 21149, 21049}));
}

// A time or stacking run's records lie where the sonde happened to be, not
// on a grid: each is a row at its own depth, every curve of it measured at
// that depth less the gamma offset.
TEST_F(LasResampling, TimeAndStackingRunsGiveEachRecordARowAtItsOwnDepth)
{
    struct Case
    {
        int recMode;
        std::vector<std::int32_t> depthsMm;
        int offsetCm;
        std::vector<std::int32_t> measuredMm;
    };
    // Equal depths, uneven jumps and a turn back from 10120 to 10080 must each survive as rows in
    // recorded order. The offset is subtracted whichever way the sonde moves: 180 cm takes 10000
    // to 8200, and 50 cm takes the rising run's 9950 to 9450.
    const Case cases[] = {
        {HeaderModeTime,
         {10000, 10015, 10030, 10030, 10120, 10080},
         0,
         {10000, 10015, 10030, 10030, 10120, 10080}},
        {HeaderModeTime, {10000, 10015, 10030}, 180, {8200, 8215, 8230}},
        {HeaderModeTime, {10000, 9975, 9950}, 50, {9500, 9475, 9450}}, // going up
        {HeaderModeStacking, {25000, 25000, 25000}, 50, {24500, 24500, 24500}},
        {HeaderModeStacking, {25000, 25010, 25020}, 0, {25000, 25010, 25020}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.recMode) + ", offset " + std::to_string(c.offsetCm));
        std::vector<FixtureRecord> run;
        for (const std::int32_t depth : c.depthsMm) {
            run.push_back(EvenRun(depth, 0, 1).front());
        }
        // The header's step of 250 must not space the rows here, and no jump may raise the gap
        // question, as no answers are given.
        EXPECT_EQ(Depths(Resample(run, FixtureHeader(c.recMode, 250, c.offsetCm))), c.depthsMm);
        EXPECT_EQ(SpeedLineDepths(), c.measuredMm);
    }
    // The 101 records span 1.000 m. Divided by the records that is about 0.0099, and divided by
    // the 100 intervals between them it is 0.010; the two fields are expected to differ in just
    // this way.
    Resample(EvenRun(10000, 10, 101), FixtureHeader(HeaderModeTime, 250));
    EXPECT_NEAR(info.gridStepAbs, 0.0099, 0.0001);
    EXPECT_DOUBLE_EQ(info.gridStep, 0.010);
    EXPECT_EQ(info.intervalMm, 10);
}

TEST_F(LasResampling, DamagedRecordEndsTheReadingAndSaysSo)
{
    const auto run = EvenRun(10000, 100, 3);
    MemoryRunSource loadSource(run);
    // Loaded from a source that ends normally, so that the damage is met only while the rows are
    // being built.
    ASSERT_TRUE(LoadLasRun(loadSource, FixtureHeader(HeaderModeDown, 10), info));
    LasExportOptions options = EveryCurve();
    options.tmpPath = PathOf("las.tmp");
    MemoryRunSource source(run, RecordReadResult::BadChecksum);
    EXPECT_EQ(BuildLasTmpFile(source, info, options, {}, summary), LasTmpStatus::Built);
    // A bad checksum keeps the three rows read before it and is reported in the summary, while a
    // failed read, below, becomes the status of the build itself.
    EXPECT_EQ(summary.endedBy, RecordReadResult::BadChecksum);
    // Counted before the second build, which is given the same tmpPath.
    EXPECT_EQ(TmpRows(options.tmpPath).size(), 3u);

    MemoryRunSource failing(run, RecordReadResult::ReadFailed);
    EXPECT_EQ(BuildLasTmpFile(failing, info, options, {}, summary), LasTmpStatus::ReadFailed);
}

// Pins the byte layout, so a change to it fails here even if encoding and decoding still agree
// with each other. Depth takes 4 bytes, speed 2, NGAMMA 2 and the temperature 8, which makes the
// 16 compared below; six windows of 8 bytes bring the record to 64.
TEST_F(LasResampling, TmpRecordIsSixtyFourLittleEndianBytes)
{
    LasTmpRecord row;
    row.depthMm = -1234;
    row.speedWord = -321;
    row.nGamma = 65535;
    row.temperature = 20.25;
    row.windows = {1.5, -999.25, 0, 3, 4, 5};
    std::array<std::uint8_t, kLasTmpRecordBytes> bytes{};
    EncodeLasTmpRecord(row, bytes);
    // depth -1234, speed -321, NGAMMA 65535, then the temperature 20.25 as a double
    const std::array<std::uint8_t, 16> head{0x2E, 0xFB, 0xFF, 0xFF, 0xBF, 0xFE, 0xFF, 0xFF,
                                            0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x34, 0x40};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    const LasTmpRecord back = DecodeLasTmpRecord(bytes);
    EXPECT_EQ(back.depthMm, row.depthMm);
    EXPECT_EQ(back.speedWord, row.speedWord);
    EXPECT_EQ(back.temperature, row.temperature);
    EXPECT_EQ(back.windows, row.windows);
}

} // namespace
} // namespace las_test
