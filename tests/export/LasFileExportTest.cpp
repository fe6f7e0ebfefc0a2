#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "LasFixture.h"
#include "export/LasFileExport.h"
#include "export/LasTexts.h"
#include "platform/MessageBox.h"

// The export as a whole: what the file says of its depths, which rows it
// holds, and what a failure leaves behind.

namespace {

// Records at 10.00, 10.10 and 10.20 m, then `after` records from 11.00 m.
std::vector<RunRecord> RunWithGapBefore11m(int after)
{
    std::vector<RunRecord> run = EvenRun(10000, 100, 3);
    const auto rest = EvenRun(11000, 100, after);
    run.insert(run.end(), rest.begin(), rest.end());
    return run;
}

class LasExport : public LasTest
{
protected:
    LasExportResult Export(const std::vector<RunRecord>& run, const WellHeaderBlock& header,
                           const std::function<void(LasExportOptions&)>& choose = {}, bool stopAtGap = false)
    {
        EXPECT_EQ(LoadLasRunFile(WriteRun(run), header, info), LasLoadStatus::Loaded);
        options = LasExportOptions{};
        options.useNaturalGamma = true;
        options.inputPath = PathOf("run.qvd");
        options.outputPath = PathOf("out.las");
        options.tmpPath = PathOf("las.tmp");
        options.fromDepth = info.fileFirstDepth;
        options.toDepth = info.fileLastDepth;
        if (choose)
            choose(options);
        LasExportCallbacks callbacks;
        callbacks.stopAtGap = [stopAtGap] { return stopAtGap; };
        return ExportLasRunFile(info, options, callbacks);
    }

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        std::istringstream in(ReadText(options.outputPath));
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

    std::string Value(const std::string& mnemonic) const
    {
        for (const auto& line : Lines()) {
            if (line.starts_with(" " + mnemonic + ".M"))
                return line.substr(15, 8);
        }
        return {};
    }

    std::vector<std::string> DataDepths() const
    {
        std::vector<std::string> depths;
        bool data = false;
        for (const auto& line : Lines()) {
            if (data)
                depths.push_back(line.substr(0, 9));
            data = data || line.starts_with("~A");
        }
        return depths;
    }

    LasRunInfo info;
    LasExportOptions options;
};

TEST_F(LasExport, DownRunStatesItsLinesHalfAStepBeforeTheGrid)
{
    const auto result = Export(EvenRun(10000, 100, 21), FixtureHeader(HeaderModeDown, 10));
    EXPECT_EQ(result.status, LasExportStatus::Completed);
    EXPECT_EQ(result.message, std::string(kLasCompletedText) + options.outputPath);
    EXPECT_EQ(result.icon, MB_ICONINFORMATION);
    const auto depths = DataDepths();
    ASSERT_EQ(depths.size(), 21u);
    EXPECT_EQ(depths.front(), "     9.95");
    EXPECT_EQ(depths.back(), "    11.95");
    EXPECT_EQ(Value("STRT"), "    9.95");
    EXPECT_EQ(Value("STOP"), "   11.95");
    EXPECT_EQ(Value("STEP"), "    0.10");
}

TEST_F(LasExport, GammaOffsetAddsItsRowsAfterTheToRow)
{
    Export(EvenRun(10000, 100, 21), FixtureHeader(HeaderModeDown, 10, 30));
    const auto depths = DataDepths();
    ASSERT_EQ(depths.size(), 24u);
    EXPECT_EQ(depths.back(), "    12.25");
    EXPECT_EQ(Value("STOP"), "   12.25");
}

TEST_F(LasExport, FromInsideTheRunStartsAtItsLine)
{
    Export(EvenRun(10000, 100, 21), FixtureHeader(HeaderModeDown, 10), [](LasExportOptions& o) {
        o.fromDepth = 10.70; // 0.70 / 0.10 lies a hair below 7
        o.toDepth = 11.00;
    });
    const auto depths = DataDepths();
    ASSERT_EQ(depths.size(), 4u);
    EXPECT_EQ(depths.front(), "    10.65");
    EXPECT_EQ(depths.back(), "    10.95");
}

TEST_F(LasExport, ReversedRunsFromToBackToFromWithTheStepNegated)
{
    Export(EvenRun(10000, 100, 21), FixtureHeader(HeaderModeDown, 10),
           [](LasExportOptions& o) { o.reverseDepth = true; });
    const auto depths = DataDepths();
    ASSERT_EQ(depths.size(), 21u);
    EXPECT_EQ(depths.front(), "    11.95");
    EXPECT_EQ(Value("STRT"), "   11.95");
    EXPECT_EQ(Value("STOP"), "    9.95");
    EXPECT_EQ(Value("STEP"), "   -0.10");
}

TEST_F(LasExport, ALongRunGivesEveryLineItsGammaRowInBothDirections)
{
    // More rows than "las.tmp" is read in at once, so that both the line's
    // row and its gamma row three rows on cross from one read to the next.
    constexpr int kRecords = 10000;
    Export(EvenRun(10000, 100, kRecords), FixtureHeader(HeaderModeDown, 10, 30));
    std::vector<std::string> expected;
    for (int k = 0; k < kRecords + 3; ++k) {
        const int gammaRow = k + 3;
        const double gamma = gammaRow < kRecords       ? 100 + gammaRow
                             : gammaRow < kRecords + 3 ? 100 + kRecords - 1
                                                       : kLasNull;
        char line[64];
        std::snprintf(line, sizeof line, "%9.2f  %8.2f", (1000 + 10 * k) / 100.0 - 0.05, gamma);
        expected.push_back(line);
    }
    auto dataLines = [this] {
        const auto lines = Lines();
        const auto data =
            std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.starts_with("~A"); });
        return std::vector<std::string>(data + 1, lines.end());
    };
    ASSERT_EQ(dataLines(), expected);

    Export(EvenRun(10000, 100, kRecords), FixtureHeader(HeaderModeDown, 10, 30),
           [](LasExportOptions& o) { o.reverseDepth = true; });
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(dataLines(), expected);
}

TEST_F(LasExport, GapAnsweredNoKeepsEveryRowToTheEndOfTheRange)
{
    const auto run = RunWithGapBefore11m(11);
    Export(run, FixtureHeader(HeaderModeDown, 10, 20));
    const auto depths = DataDepths();
    ASSERT_EQ(depths.size(), 23u) << "21 grid rows from 10.00 to 12.00 and 2 tail rows";
    EXPECT_EQ(depths.back(), "    12.15");
    EXPECT_EQ(Value("STOP"), "   12.15");
    EXPECT_EQ(Value("STEP"), "    0.10");
}

TEST_F(LasExport, GapAnsweredYesStopsAtTheLastLineWrittenNotAtTheToEntry)
{
    const auto run = RunWithGapBefore11m(11);
    const auto result = Export(run, FixtureHeader(HeaderModeDown, 10), {}, true);
    EXPECT_EQ(result.status, LasExportStatus::Completed);
    EXPECT_EQ(DataDepths().size(), 3u);
    EXPECT_EQ(Value("STOP"), "   10.15");
}

TEST_F(LasExport, TimeRunStatesTheSpacingOfItsLinesAndItsLastLine)
{
    // 0.06 m over 5 records: a step of 0.012 m moves the rows 2 cm at a time.
    Export(EvenRun(10000, 15, 5), FixtureHeader(HeaderModeTime, 500));
    EXPECT_EQ(DataDepths(),
              (std::vector<std::string>{"    10.02", "    10.04", "    10.06", "    10.08", "    10.10"}));
    EXPECT_EQ(Value("STEP"), "   0.020");
    EXPECT_EQ(Value("STOP"), "   10.10");
}

TEST_F(LasExport, RecordAfterADamagedOneEndsTheExportWithAWarning)
{
    Bytes bytes;
    const auto run = EvenRun(10000, 100, 5);
    for (std::size_t i = 0; i < run.size(); ++i) {
        Bytes rec = EncodeRunRecord(run[i]);
        if (i == 3)
            rec[200] ^= 0x10;
        bytes.insert(bytes.end(), rec.begin(), rec.end());
    }
    WriteBytes(bytes, "damaged.qvd");
    // Loaded while whole, damaged before the export: the export meets the damage.
    const auto result = Export(run, FixtureHeader(HeaderModeDown, 10),
                               [&](LasExportOptions& o) { o.inputPath = PathOf("damaged.qvd"); });
    EXPECT_EQ(result.status, LasExportStatus::StoppedAtDamage);
    EXPECT_EQ(result.icon, MB_ICONEXCLAMATION);
    EXPECT_EQ(result.message.find("Migration to LAS file completed."), std::string::npos);
    EXPECT_NE(result.message.find("after 3 records"), std::string::npos) << result.message;
    EXPECT_EQ(DataDepths().size(), 3u);
    EXPECT_EQ(Value("STOP"), "   10.15");
}

TEST_F(LasExport, FailedExportLeavesNoFileAndAnEarlierFileAsItWas)
{
    std::ofstream(PathOf("out.las")) << "earlier export";
    const auto result = Export(EvenRun(10000, 100, 3), FixtureHeader(HeaderModeDown, 10),
                               [&](LasExportOptions& o) { o.tmpPath = PathOf("no/such/folder/las.tmp"); });
    EXPECT_EQ(result.status, LasExportStatus::Failed);
    EXPECT_EQ(result.message, kLasTroubleOpeningText);
    EXPECT_EQ(result.icon, MB_ICONSTOP);
    EXPECT_EQ(ReadText(PathOf("out.las")), "earlier export");

    const auto noFolder = Export(EvenRun(10000, 100, 3), FixtureHeader(HeaderModeDown, 10),
                                 [&](LasExportOptions& o) { o.outputPath = PathOf("no/such/out.las"); });
    EXPECT_EQ(noFolder.status, LasExportStatus::Failed);
    EXPECT_EQ(noFolder.message, kLasCannotCreateText + PathOf("no/such/out.las"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 3) << "run, las.tmp, out.las";
}

TEST_F(LasExport, MissingRunFileIsReportedAndWritesNothing)
{
    const auto result = Export(EvenRun(10000, 100, 3), FixtureHeader(HeaderModeDown, 10),
                               [&](LasExportOptions& o) { o.inputPath = PathOf("gone.qvd"); });
    EXPECT_EQ(result.status, LasExportStatus::Failed);
    EXPECT_EQ(result.message, kLasTroubleOpeningText);
    EXPECT_FALSE(std::filesystem::exists(options.outputPath));
}

TEST_F(LasExport, FromBeyondTheRowsKeptAtAGapWritesNoFile)
{
    const auto run = RunWithGapBefore11m(3);
    const auto result = Export(
        run, FixtureHeader(HeaderModeDown, 10), [](LasExportOptions& o) { o.fromDepth = 11.0; }, true);
    EXPECT_EQ(result.status, LasExportStatus::Failed);
    EXPECT_EQ(result.message, kLasNoRowsText);
    EXPECT_FALSE(std::filesystem::exists(options.outputPath));
}

TEST_F(LasExport, ProgressReachesTheOperatorWhileReadingAndWriting)
{
    EXPECT_EQ(LoadLasRunFile(WriteRun(EvenRun(10000, 10, 3000)), FixtureHeader(HeaderModeDown, 1), info),
              LasLoadStatus::Loaded);
    options.useNaturalGamma = true;
    options.inputPath = PathOf("run.qvd");
    options.outputPath = PathOf("out.las");
    options.tmpPath = PathOf("las.tmp");
    options.fromDepth = info.fileFirstDepth;
    options.toDepth = info.fileLastDepth;
    std::vector<std::tuple<LasExportStage, std::int64_t, std::int64_t>> reports;
    LasExportCallbacks callbacks;
    callbacks.progress = [&](LasExportStage stage, std::int64_t done, std::int64_t total) {
        reports.emplace_back(stage, done, total);
    };
    ASSERT_EQ(ExportLasRunFile(info, options, callbacks).status, LasExportStatus::Completed);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front(),
              std::make_tuple(LasExportStage::Reading, std::int64_t{1024}, std::int64_t{3000}));
    EXPECT_EQ(reports.back(),
              std::make_tuple(LasExportStage::Writing, std::int64_t{2048}, std::int64_t{3000}));
}

} // namespace
