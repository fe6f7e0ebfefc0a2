/*
 * Checks what loading a run yields from made-up records and headers: a status, and a LasRunInfo
 * with the depths, record count, grid and span that the export works from. Some tests write the
 * run to a file and load it by path. The grid and span tests feed the records from memory through
 * LoadLasRun, which leaves only the arithmetic under test. One test steps through a
 * LasRunFileSource itself, to tell apart the results that can end such a walk. Records state their
 * depth in millimetres, LasRunInfo mostly in metres.
 */
#include <gtest/gtest.h>

#include "LasFixture.h"
#include "app/AcquisitionBlocks.h"
#include "export/LasFileExport.h"
#include "export/LasRecordSource.h"
#include "export/LasRunLoader.h"

// Loading a run: its depths and record count come from walking its records,
// and runs the export cannot grid are refused.

namespace las_test {
namespace {

class LasLoading : public LasTest
{
protected:
    // Filled by the load under test. Tests that load several runs pass the same object again, so a
    // load has to overwrite whatever the one before left in it.
    LasRunInfo info;
};

TEST_F(LasLoading, RecordsOfDifferentSizesAreCountedByWalkingTheRun)
{
    auto run = EvenRun(10000, 100, 6);
    run[0].block.clear(); // 28 bytes: the file size over it would count 143 records
    // One large block among small ones: no single record size fits the file, so the count of 6
    // needs each record's own length.
    run[3].block = SpectrumBlock(5, kLargeBlockBytes);
    ASSERT_EQ(LoadLasRunFile(WriteRun(run), FixtureHeader(HeaderModeDown, 10), info), LasLoadStatus::Loaded);
    EXPECT_EQ(info.runRecords, 6);
    EXPECT_DOUBLE_EQ(info.fileFirstDepth, 10.0);
    EXPECT_DOUBLE_EQ(info.fileLastDepth, 10.5);
}

struct RefusedCase
{
    const char* what;
    int recMode;
    int step;
};

class RefusedRun : public LasLoading, public ::testing::WithParamInterface<RefusedCase>
{
};

TEST_P(RefusedRun, IsRefusedAsAnInvalidLog)
{
    // The run itself is sound, so a refusal can only stem from the mode or the step in the header.
    const auto path = WriteRun(EvenRun(10000, 100, 3));
    EXPECT_EQ(LoadLasRunFile(path, FixtureHeader(GetParam().recMode, GetParam().step), info),
              LasLoadStatus::Invalid)
        << GetParam().what;
}

// A step of 0 is refused in a time run as well, although the grid of such a run comes from its
// records and not from the header's step.
INSTANTIATE_TEST_SUITE_P(Header, RefusedRun,
                         ::testing::Values(RefusedCase{"step 0", HeaderModeDown, 0},
                                           RefusedCase{"negative step", HeaderModeUp, -10},
                                           RefusedCase{"step 0 in a time run", HeaderModeTime, 0},
                                           RefusedCase{"unknown mode", 5, 10}));

TEST_F(LasLoading, RunWhoseFirstRecordDoesNotReadBackIsRefused)
{
    Bytes bytes = EncodeRunRecord(EvenRun(10000, 100, 1)[0]);
    // Byte 100 lies behind the 28 bytes of the head, in the block: the record keeps its length and
    // only its checksum stops matching.
    bytes[100] ^= 0x40;
    const auto header = FixtureHeader(HeaderModeDown, 10);
    EXPECT_EQ(LoadLasRunFile(WriteBytes(bytes, "bad.qvd"), header, info), LasLoadStatus::Invalid);
    // 20 bytes are fewer than the 28 of a record without a block, so not even the head is
    // complete.
    bytes.resize(20);
    EXPECT_EQ(LoadLasRunFile(WriteBytes(bytes, "cut.qvd"), header, info), LasLoadStatus::Invalid);
    EXPECT_EQ(LoadLasRunFile(WriteBytes({}, "empty.qvd"), header, info), LasLoadStatus::Invalid);
    // A file that is not there has a status of its own, apart from one that opens but gives no
    // first record.
    EXPECT_EQ(LoadLasRunFile(PathOf("missing.qvd"), header, info), LasLoadStatus::CannotOpen);
    EXPECT_EQ(LoadLasRunFile(folder.string(), header, info), LasLoadStatus::Invalid)
        << "a folder reads nothing";
}

TEST_F(LasLoading, DamagedRecordLaterInTheRunEndsTheRunBeforeIt)
{
    const auto run = EvenRun(10000, 100, 4);
    Bytes bytes;
    for (std::size_t i = 0; i < run.size(); ++i) {
        Bytes rec = EncodeRunRecord(run[i]);
        if (i == 2) {
            // Changes a byte of the block only, so the record still has its full length and the
            // fourth one starts where it should.
            rec[30] ^= 0x01;
        }
        bytes.insert(bytes.end(), rec.begin(), rec.end());
    }
    ASSERT_EQ(LoadLasRunFile(WriteBytes(bytes, "run.qvd"), FixtureHeader(HeaderModeDown, 10), info),
              LasLoadStatus::Loaded);
    // The records at 10.0 and 10.1 m remain. The intact fourth record is not picked up again
    // behind the damaged one, and the load still counts as a success.
    EXPECT_EQ(info.runRecords, 2);
    EXPECT_DOUBLE_EQ(info.fileLastDepth, 10.1);
}

TEST_F(LasLoading, FileSourceTellsCleanEndCutRecordAndBadChecksumApart)
{
    const auto run = EvenRun(10000, 100, 2);
    Bytes bytes = EncodeRunRecord(run[0]);
    Bytes second = EncodeRunRecord(run[1]);
    second[40] ^= 0x01;
    Bytes cut = EncodeRunRecord(run[1]);
    cut.resize(300);
    struct Case
    {
        Bytes tail;
        RecordReadResult second;
    };
    // The 300 bytes hold the head but not the whole block, and the ten zero bytes not even the
    // head; both are a cut record. Only a file with nothing at all behind the first record ends
    // cleanly.
    for (const auto& c : {Case{{}, RecordReadResult::End}, Case{second, RecordReadResult::BadChecksum},
                          Case{cut, RecordReadResult::Cut}, Case{Bytes(10, 0), RecordReadResult::Cut}}) {
        Bytes file = bytes;
        file.insert(file.end(), c.tail.begin(), c.tail.end());
        LasRunFileSource source;
        ASSERT_TRUE(source.Open(WriteBytes(file, "run.qvd")));
        DataRecord record;
        Bytes b1(kLargeBlockBytes), b2(kLargeBlockBytes);
        EXPECT_EQ(source.Next(record, b1, b2), RecordReadResult::Record);
        EXPECT_EQ(record.depthMm, 10000);
        EXPECT_EQ(source.Next(record, b1, b2), c.second);
    }
}

TEST_F(LasLoading, GridOfEachMode)
{
    struct Case
    {
        int recMode;
        std::vector<FixtureRecord> run;
        double gridStep;
        int intervalMm; // the spacing of the lines, as STEP states it
        int mode;
    };
    std::vector<FixtureRecord> uneven = EvenRun(11000, -10, 101);
    // Moves this record from 10.500 to 10.497 m. The gaps around it become 13 and 7 mm while both
    // ends of the run stay put, so the grid step is unchanged but there is no common interval left
    // to state, and intervalMm is 0.
    uneven[50].depthMm -= 3;
    // Down and up runs take the header's 10 cm, with the sign of their direction. A time run
    // divides its span by its number of records: 1000 mm over 21 is 47.6, rounded to 48 mm. A
    // stacking run stays at one depth and has 0 for both.
    const std::vector<Case> cases{
        {HeaderModeDown, EvenRun(10000, 100, 21), 0.10, 100, RecModeDown},
        {HeaderModeUp, EvenRun(12000, -100, 21), -0.10, -100, RecModeUp},
        {HeaderModeTime, EvenRun(11000, -10, 101), -0.010, -10, RecModeTime},
        // 21 records 5 cm apart: 50 mm, not the span over the records, 48 mm.
        {HeaderModeTime, EvenRun(14425, 50, 21), 0.048, 50, RecModeTime},
        {HeaderModeTime, uneven, -0.010, 0, RecModeTime},
        {HeaderModeStacking, EvenRun(10000, 0, 1), 0.0, 0, RecModeStacking},
    };
    for (const auto& c : cases) {
        MemoryRunSource source(c.run);
        ASSERT_TRUE(LoadLasRun(source, FixtureHeader(c.recMode, 10, 30), info));
        EXPECT_EQ(info.exportMode, c.mode);
        EXPECT_DOUBLE_EQ(info.gridStep, c.gridStep) << c.recMode;
        EXPECT_EQ(info.intervalMm, c.intervalMm) << c.recMode;
        EXPECT_EQ(info.runRecords, static_cast<int>(c.run.size()));
    }
}

// The span the dialog offers: from where the run's first line can lie to
// where its last can, every speed and every gamma inside it, shown with the
// millimetre where a line lies between centimetres.
TEST_F(LasLoading, TheSpanRunsOverEveryDepthACurveWasMeasuredAt)
{
    struct Case
    {
        const char* what;
        int recMode;
        int stepCm;
        int offsetCm;
        std::vector<FixtureRecord> run;
        double first;
        double last;
        int decimals;
    };
    // Speeds lie half a step behind the record, gammas a further offset above that: going down,
    // 2.20 - 0.05 = 2.15 and 2.15 - 1.80 = 0.35. Going up, the half step is added instead. Time
    // and stacking runs have no half step and only move by the offset: 10.06 - 0.40 = 9.66. The 15
    // mm runs need three decimals although both their ends are whole centimetres, because lines
    // such as 9.615 lie between.
    const Case cases[] = {
        // Gammas at 0.35 ... 12.25 m, speeds at 2.15 ... 14.05 m.
        {"down from 2.20 to 14.10, offset 1.80", HeaderModeDown, 10, 180, EvenRun(2200, 100, 120), 0.35,
         14.05, 2},
        // Speeds at 13.05 ... 10.05, gammas at 12.55 ... 9.55.
        {"up from 13.00 to 10.00, offset 0.50", HeaderModeUp, 10, 50, EvenRun(13000, -100, 31), 13.05, 9.55,
         2},
        {"up, offset 0", HeaderModeUp, 10, 0, EvenRun(13000, -100, 31), 13.05, 10.05, 2},
        // A millimetre short of the grid: speeds at 21.249 ... 20.249, gammas at 19.449 ... 18.449.
        {"up, 1 mm short, offset 1.80", HeaderModeUp, 10, 180, EvenRun(21199, -100, 11), 21.249, 18.449, 3},
        // Half of 5 cm: the lines between centimetres.
        {"down, 5 cm", HeaderModeDown, 5, 0, EvenRun(10000, 50, 5), 9.975, 10.175, 3},
        {"time, offset 0.40", HeaderModeTime, 10, 40, EvenRun(10000, 15, 5), 9.60, 9.66, 3},
        {"time going up", HeaderModeTime, 10, 0, EvenRun(10000, -15, 5), 10.00, 9.94, 3},
        {"stacking", HeaderModeStacking, 10, 50, EvenRun(25000, 0, 3), 24.50, 24.50, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryRunSource source(c.run);
        ASSERT_TRUE(LoadLasRun(source, FixtureHeader(c.recMode, c.stepCm, c.offsetCm), info));
        EXPECT_NEAR(info.spanFirst, c.first, 1e-9);
        EXPECT_NEAR(info.spanLast, c.last, 1e-9);
        EXPECT_EQ(info.depthDecimals, c.decimals);
    }
}

} // namespace
} // namespace las_test
