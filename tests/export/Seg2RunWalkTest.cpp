/*
 * Tests how the export walks a run twice: a scan that counts records, checks them and collects the
 * traces, and then a write that reads the chosen traces again through the same source. The cases
 * cover records without a spectrum, damage, runs longer than one file, chosen ranges and failures
 * in either walk. Most runs come from EvenRun, where channel 0 holds the record's index, so the
 * first channels of the output tell which records were written. Failure cases put an earlier
 * export in place first and check that it is still there afterwards.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>

#include "Seg2ReferenceReader.h"
#include "Seg2TestSupport.h"
#include "export/Seg2Layout.h"
#include "export/Seg2Messages.h"

using namespace seg2_test;

namespace {

// The head takes 24 bytes before the block, so byte n of the block of record i, counted from 0,
// lies at i * 540 + 24 + n.
constexpr std::size_t kRecordBytes = 540; // 512-byte block

// Keys left out here take the export's defaults, among them a gamma offset of 180 cm.
const char* const kHeader = "[General]\r\nRecMode=10\r\n";

class Seg2RunWalk : public ::testing::Test
{
protected:
    // Writes the header up front so that a test has to supply just the run; a test that needs
    // other keys writes the header again.
    Seg2RunWalk() { run.WriteHeader(kHeader); }

    Seg2RunScan Scan()
    {
        // The source is gone when this returns, so the scan serves for inspection; a test that
        // goes on to write opens a source of its own.
        Seg2FileRecordSource source;
        EXPECT_TRUE(source.Open(run.dataPath));
        return ScanSeg2Run(source);
    }
    seg2_reference::File Output() const { return seg2_reference::Read(ReadBytes(run.OutputPath())); }
    void WriteEarlierExport() const
    {
        // The folder has to be made by hand, as no export has run yet to create it.
        std::filesystem::create_directories(run.folder.path / "SEG2");
        header_test::WriteAll(run.OutputPath(), "earlier export");
    }
    std::string OutputText() const { return header_test::ReadAll(run.OutputPath()); }
    std::size_t OutputFolderEntries() const
    {
        // Counting the entries reveals a temporary file left beside the export, which a look at
        // the output alone would miss.
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(run.folder.path / "SEG2"), {}));
    }

    RunFolder run;
};

// Channel 0 of each trace holds its record's index in EvenRun.
std::vector<float> FirstChannels(const seg2_reference::File& file)
{
    std::vector<float> values;
    for (const seg2_reference::Trace& trace : file.traces) {
        // A 512-byte block gives 5 leading samples, so channel 0 is sample 5. at() throws on a
        // shorter trace instead of reading past its end.
        values.push_back(trace.values.at(5));
    }
    return values;
}

} // namespace

TEST_F(Seg2RunWalk, RecordsWithoutABlockGiveNoTraceAndTheSpanStartsAtTheFirstSpectrum)
{
    run.WriteRun(RunBytes({{.depthMm = 90000, .spectrumCode = 0},
                           {.depthMm = 90500, .spectrumCode = 0},
                           {.depthMm = 91000, .channels = {{0, 1}}},
                           {.depthMm = 91500, .spectrumCode = 3},
                           {.depthMm = 92000, .channels = {{0, 2}}}}));
    const Seg2RunScan scan = Scan();
    EXPECT_FALSE(scan.Damaged());
    EXPECT_EQ(scan.records, 5u);
    // Codes 0 and 3 give no trace, yet those records still count towards the 5 above.
    ASSERT_EQ(scan.traces.size(), 2u);
    Seg2HeaderKeys keys;
    // Clears the default of 180 so that the span shows the plain record depths.
    keys.OffsetGamma = 0;
    const Seg2DepthSpan span = Seg2DepthSpanOf(scan, keys);
    EXPECT_DOUBLE_EQ(span.first, 91.0);
    EXPECT_DOUBLE_EQ(span.last, 92.0);
    // The step is the spacing of the records, 0.5 m, and not the 1 m between the two traces, which
    // have a record without a spectrum between them.
    EXPECT_DOUBLE_EQ(span.step, 0.5);
    // The dialog works on the depths the traces are written at: in a down
    // run half a step above the record, and the gamma offset above that.
    keys.RecMode = HeaderModeDown;
    keys.step = 10;
    keys.OffsetGamma = 180;
    const Seg2DepthSpan written = Seg2DepthSpanOf(scan, keys);
    // 91.00 m less half the 10 cm step and less 1.80 m gives 89.15 m; the last trace goes from
    // 92.00 to 90.15 in the same way.
    EXPECT_DOUBLE_EQ(written.first, 89.15);
    EXPECT_DOUBLE_EQ(written.last, 90.15);
    EXPECT_EQ(written.writtenMm, (std::vector<std::int32_t>{89150, 90150}));

    ASSERT_EQ(ExportRun(run.dataPath), Seg2Outcome::Exported);
    // The default count time of 1000 ms and scale code 0 leave channel values unchanged, so the
    // rates are 1 and 2.
    EXPECT_EQ(FirstChannels(Output()), (std::vector<float>{1, 2}));
}

TEST_F(Seg2RunWalk, ADamagedRecordEndsTheRunWithAWarningAndTheTracesBeforeItAreExported)
{
    struct Damage
    {
        const char* what;
        std::size_t cutAt;   // file length after the damage; 0: flip a block byte of record 3
        std::size_t records; // readable records before it
        const char* warning;
    };
    // A cut at 4 * 540 + 100 = 2260 falls inside the block of the fifth record, and one at 3 * 540
    // + 10 = 1630 inside the head of the fourth. The warning numbers records from 1, so it names
    // the count of readable records plus one.
    const Damage cases[] = {
        {"bad checksum", 0, 2, "Record 3 of the run has a wrong checksum: the export ends before it."},
        {"cut record", 4 * kRecordBytes + 100, 4, "Record 5 of the run is cut: the export ends before it."},
        {"cut head", 3 * kRecordBytes + 10, 3, "Record 4 of the run is cut: the export ends before it."},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        // Built anew for each case, so that damage from one case does not carry over into the
        // next.
        Bytes bytes = EvenRun(6);
        if (d.cutAt == 0) {
            // One flipped bit, 40 bytes into the block of the third record, leaves the length
            // intact, so the checksum alone can reveal it.
            bytes[2 * kRecordBytes + 24 + 40] ^= 0x01;
        } else {
            bytes.resize(d.cutAt);
        }
        run.WriteRun(bytes);
        const Seg2RunScan scan = Scan();
        EXPECT_TRUE(scan.Damaged());
        EXPECT_EQ(scan.records, d.records);
        EXPECT_EQ(Seg2DamageWarning(scan), d.warning);
        ASSERT_EQ(ExportRun(run.dataPath), Seg2Outcome::Exported);
        const seg2_reference::File file = Output();
        ASSERT_EQ(file.error, "");
        EXPECT_EQ(FirstChannels(file).size(), d.records);
        // Indexes start at 0, so after 4 readable records the last trace holds 3.
        EXPECT_EQ(FirstChannels(file).back(), static_cast<float>(d.records - 1));
    }
}

// 16393 records, each with a trace, record 16390 (past a file's worth of
// traces) with a wrong checksum.
Bytes LongRunDamagedPastAFile()
{
    Bytes bytes = EvenRun(kSeg2MaxTraces + 10);
    // Index 16390 counted from 0, which the warning reports as record 16391.
    bytes[(kSeg2MaxTraces + 7) * kRecordBytes + 24 + 40] ^= 0x01;
    return bytes;
}

TEST_F(Seg2RunWalk, TheScanChecksTheRecordsOfOneFileAndOnlyStepsOverTheRest)
{
    run.WriteRun(LongRunDamagedPastAFile());
    const Seg2RunScan scan = Scan();
    // The list of checked traces stops at one file's worth, while records and writtenMm go on to
    // the end of the run.
    EXPECT_EQ(scan.traces.size(), kSeg2MaxTraces);
    EXPECT_FALSE(scan.Damaged()) << "the damaged record lies past the file and goes unchecked";
    EXPECT_EQ(scan.records, kSeg2MaxTraces + 10);
    Seg2HeaderKeys keys;
    keys.OffsetGamma = 0;
    const Seg2DepthSpan span = Seg2DepthSpanOf(scan, keys);
    EXPECT_EQ(span.writtenMm.size(), kSeg2MaxTraces + 10) << "every trace's depth, checked or not";
    EXPECT_DOUBLE_EQ(span.first, 100.0);
    // The last index is 16383 + 9 = 16392, so the depth is 100000 + 1639200 mm, or 1739.2 m.
    EXPECT_DOUBLE_EQ(span.last, (100000 + 100 * (kSeg2MaxTraces + 9)) / 1000.0);

    ASSERT_EQ(ExportRun(run.dataPath), Seg2Outcome::Exported);
    const seg2_reference::File file = Output();
    ASSERT_EQ(file.error, "");
    ASSERT_EQ(file.traces.size(), kSeg2MaxTraces);
    EXPECT_EQ(FirstChannels(file).back(), static_cast<float>(kSeg2MaxTraces - 1));
}

TEST_F(Seg2RunWalk, ARangePastTheCheckedTracesIsCheckedBeforeItIsWritten)
{
    struct Case
    {
        const char* what;
        Seg2Selection chosen;
        std::vector<float> written; // channel 0 holds the record's index
        const char* warning;
    };
    // Index 16385, the third trace beyond those that the first scan checks. Three traces from here
    // end at 16387, before the damage at 16390; eight would reach 16392, so the output stops after
    // five, at 16389.
    const std::size_t past = kSeg2MaxTraces + 2;
    const Case cases[] = {
        {"before the damaged record", {past, 3}, {past, past + 1, past + 2}, ""},
        {"over the damaged record",
         {past, 8},
         {past, past + 1, past + 2, past + 3, past + 4},
         "Record 16391 of the run has a wrong checksum: the export ends before it."},
    };
    run.WriteRun(LongRunDamagedPastAFile());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Seg2FileRecordSource source;
        ASSERT_TRUE(source.Open(run.dataPath));
        const Seg2RunScan first = ScanSeg2Run(source);
        // The range comes from traceCount, which also counts the unchecked traces; traces.size()
        // would stop at 16383 and put these selections out of reach.
        const Seg2RunScan scan = Seg2ScanHolding(source, first, Seg2TraceRange(c.chosen, first.traceCount));
        EXPECT_EQ(Seg2DamageWarning(scan), c.warning);
        // The range is worked out again from the new scan, because damage found on the way can
        // leave fewer traces than the first scan counted.
        ASSERT_EQ(WriteSeg2File(source, scan, Seg2TraceRange(c.chosen, scan.traceCount), Seg2HeaderKeys{},
                                "run", run.OutputPath()),
                  Seg2Outcome::Exported);
        const seg2_reference::File file = Output();
        ASSERT_EQ(file.error, "");
        EXPECT_EQ(FirstChannels(file), c.written);
    }
}

TEST_F(Seg2RunWalk, ARunThatEndsCleanlyGivesNoWarning)
{
    run.WriteRun(EvenRun(3));
    EXPECT_EQ(Seg2DamageWarning(Scan()), "");
}

TEST_F(Seg2RunWalk, ARunWithNothingToExportIsReportedAndAnEarlierExportStays)
{
    struct Case
    {
        const char* what;
        Bytes run;
        Seg2Outcome outcome;
        const char* message;
    };
    Bytes damagedFirst = EvenRun(2);
    // Byte 30 lies in the block of the first record, so no readable record comes before the
    // damage. The intact second record does not rescue the run.
    damagedFirst[30] ^= 0xFF;
    Bytes noBlocks;
    for (int i = 0; i < 30; ++i) {
        // These records are readable but hold no block, which must give a different outcome from a
        // run whose first record is damaged.
        const Bytes record = RecordBytes({.depthMm = 1000 * i, .spectrumCode = 0});
        noBlocks.insert(noBlocks.end(), record.begin(), record.end());
    }
    const Case cases[] = {
        {"first record damaged", damagedFirst, Seg2Outcome::NoRecord,
         "The first record of the file cannot be read: nothing exported."},
        {"no spectrum block", noBlocks, Seg2Outcome::NoSpectrum,
         "No record of the file holds a spectrum: nothing exported."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run.WriteRun(c.run);
        WriteEarlierExport();
        const Seg2Outcome outcome = ExportRun(run.dataPath);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(Seg2OutcomeMessage(outcome), c.message);
        EXPECT_EQ(OutputText(), "earlier export");
        // One entry means that just the earlier export is in the folder, with no partial output
        // beside it.
        EXPECT_EQ(OutputFolderEntries(), 1u);
    }
}

TEST_F(Seg2RunWalk, AnOutputThatCannotBeCreatedIsReported)
{
    run.WriteRun(EvenRun(2));
    // A plain file that already has the name SEG2 keeps the folder from being created, so the
    // output cannot be opened.
    header_test::WriteAll((run.folder.path / "SEG2").string(), "a file where the folder should be");
    const Seg2Outcome outcome = ExportRun(run.dataPath);
    EXPECT_EQ(outcome, Seg2Outcome::CannotCreate);
    EXPECT_EQ(Seg2OutcomeMessage(outcome), "Trouble opening file.");
}

TEST_F(Seg2RunWalk, AFailedWriteKeepsTheEarlierExportAndLeavesNoTemporaryFile)
{
    // The run itself takes 400 * 540 = 216000 bytes, so it has to be written before the limit of
    // 100000 is set.
    run.WriteRun(EvenRun(400));
    WriteEarlierExport();
    {
        // The samples alone need 400 * 255 * 4 = 408000 bytes, so the export fails partway through
        // writing and not on creating the file. The braces keep the limit to this one call.
        header_test::FileSizeLimit limit(100000);
        EXPECT_EQ(ExportRun(run.dataPath), Seg2Outcome::WriteFailed);
    }
    EXPECT_EQ(OutputText(), "earlier export");
    EXPECT_EQ(OutputFolderEntries(), 1u);
}

TEST_F(Seg2RunWalk, ARunThatChangesBetweenTheTwoWalksIsNotExported)
{
    run.WriteRun(EvenRun(5));
    WriteEarlierExport();
    Seg2FileRecordSource source;
    ASSERT_TRUE(source.Open(run.dataPath));
    const Seg2RunScan scan = ScanSeg2Run(source);
    // The scan still lists 5 traces, but the open source now finds 3 records, so the second walk
    // cannot deliver what the first one promised.
    std::filesystem::resize_file(run.dataPath, 3 * kRecordBytes);
    const Seg2Outcome outcome = WriteSeg2File(source, scan, Seg2TraceRange({}, scan.traces.size()),
                                              Seg2HeaderKeys{}, "run", run.OutputPath());
    EXPECT_EQ(outcome, Seg2Outcome::RunChanged);
    // The earlier text survives, so the output may be replaced only once the whole second walk has
    // succeeded.
    EXPECT_EQ(OutputText(), "earlier export");
}

TEST_F(Seg2RunWalk, AChosenRangeWritesExactlyThoseTraces)
{
    run.WriteRun(EvenRun(10));
    // A selection is a first trace, counted from 0, and a count: {2, 3} takes traces 2, 3 and 4.
    ASSERT_EQ(ExportRun(run.dataPath, Seg2Selection{2, 3}), Seg2Outcome::Exported);
    const seg2_reference::File file = Output();
    ASSERT_EQ(file.error, "");
    EXPECT_EQ(FirstChannels(file), (std::vector<float>{2, 3, 4}));
}

// A sonde whose gamma point lies 1.80 m above its depth point, logged down:
// each trace stands at its own record's gamma point, and no trace follows the
// last record, whether the whole run or its end is chosen.
TEST_F(Seg2RunWalk, AGammaOffsetAddsNoTracePastTheLastRecord)
{
    run.WriteHeader("[General]\r\nRecMode=12\r\nOffsetGamma=180\r\n[WellInfo]\r\nstep=10\r\n");
    run.WriteRun(EvenRun(10));
    for (const std::size_t first : {0, 6}) {
        SCOPED_TRACE("from trace " + std::to_string(first));
        // First the whole run, with no selection at all, then traces 6 to 9 as an explicit
        // selection of 4.
        const std::optional<Seg2Selection> chosen =
            first == 0 ? std::nullopt : std::optional(Seg2Selection{first, 10 - first});
        ASSERT_EQ(ExportRun(run.dataPath, chosen), Seg2Outcome::Exported);
        const seg2_reference::File file = Output();
        ASSERT_EQ(file.error, "");
        std::vector<float> channels;
        std::vector<std::string> locations, expectedLocations;
        for (std::size_t k = first; k < 10; ++k) {
            channels.push_back(static_cast<float>(k));
            char location[32];
            // 100 m + k x 10 cm, less the offset and half a step
            std::snprintf(location, sizeof location, "0 0 %8.2f", (10000.0 + 10.0 * k - 185.0) / 100.0);
            // For k = 0 this is (10000 - 185) / 100 = 98.15. The comparison is on text, so the
            // width of 8 and the two decimals count as well.
            expectedLocations.push_back(location);
        }
        for (const seg2_reference::Trace& trace : file.traces) {
            locations.push_back(seg2_reference::ValueOf(trace.strings, "RECEIVER_LOCATION"));
        }
        EXPECT_EQ(FirstChannels(file), channels);
        EXPECT_EQ(locations, expectedLocations);
    }
}

TEST_F(Seg2RunWalk, ProgressClimbsFromZeroToOneHundredOnceEach)
{
    run.WriteRun(EvenRun(250));
    std::vector<int> seen;
    ASSERT_EQ(ExportRun(run.dataPath, {}, [&](int percent) { seen.push_back(percent); }),
              Seg2Outcome::Exported);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
    // 101 values that start at 0, end at 100, are sorted and have no equal neighbours must be each
    // whole percent exactly once. The 250 records are enough for no percent to be skipped.
    EXPECT_EQ(seen.size(), 101u);
}
