#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <sstream>
#include <sys/resource.h>

#include "LasFixture.h"
#include "export/LasFileExport.h"
#include "export/LasRunLoader.h"
#include "export/LasTexts.h"
#include "platform/MessageBox.h"

// The export as a whole: what the file says of its depths, which rows it
// holds, and what a failure leaves behind.

namespace {

using namespace las_test;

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
        if (choose) {
            choose(options);
        }
        LasExportCallbacks callbacks;
        callbacks.stopAtGap = [stopAtGap] { return stopAtGap; };
        return ExportLasRunFile(info, options, callbacks);
    }

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        std::istringstream in(ReadText(options.outputPath));
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            lines.push_back(line);
        }
        return lines;
    }

    std::string Value(const std::string& mnemonic) const
    {
        for (const auto& line : Lines()) {
            if (line.starts_with(" " + mnemonic + ".M")) {
                return line.substr(15, 8);
            }
        }
        return {};
    }

    std::vector<std::string> DataDepths() const
    {
        std::vector<std::string> depths;
        bool data = false;
        for (const auto& line : Lines()) {
            if (data) {
                depths.push_back(line.substr(0, 9));
            }
            data = data || line.starts_with("~A");
        }
        return depths;
    }

    std::vector<std::string> DataLines() const
    {
        const auto lines = Lines();
        const auto data =
            std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.starts_with("~A"); });
        return data == lines.end() ? std::vector<std::string>{}
                                   : std::vector<std::string>(data + 1, lines.end());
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

// The run of the field report: down from 4.70 to 13.70 m every 10 cm, a
// sonde whose gamma point lies 1.80 m above its depth point, exported From
// 4.70 To 13.70. The gamma of a line was measured when the sonde stood 1.80 m
// deeper: the last 18 lines have none, and no line lies past 13.70.
TEST_F(LasExport, GammaOffsetWritesNoLinePastToAndNullWhereNoGammaWasMeasured)
{
    constexpr int kRecords = 91;
    constexpr int kOffsetRows = 18;
    Export(EvenRun(4700, 100, kRecords), FixtureHeader(HeaderModeDown, 10, 180), [](LasExportOptions& o) {
        o.useSpeed = o.useTemp = true;
        o.useWindCps[0] = true;
        o.fromDepth = 4.70;
        o.toDepth = 13.70;
    });
    std::vector<std::string> expected;
    for (int k = 0; k < kRecords; ++k) {
        const int gammaRecord = k + kOffsetRows;
        const bool measured = gammaRecord < kRecords;
        char line[96];
        std::snprintf(line, sizeof line, "%9.2f   %7.2f  %8.2f  %8.2f  %8.2f", 4.70 + k / 10.0 - 0.05,
                      12.34 + k / 100.0, measured ? 100.0 + gammaRecord : kLasNull,
                      measured ? 20.0 : kLasNull, measured ? 250.0 * (gammaRecord + 1) : kLasNull);
        expected.push_back(line);
    }
    EXPECT_EQ(DataLines(), expected);
    EXPECT_EQ(Value("STRT"), "    4.65");
    EXPECT_EQ(Value("STOP"), "   13.65");
}

// One line per row of the chosen range, in the order asked, each with the
// gamma measured at its own depth: the up and down modes take it from the
// record made with the sonde the gamma offset deeper, and a line for which
// there is none says -999.25. STRT and STOP name the first and last lines.
struct RangeCase
{
    const char* what;
    std::vector<RunRecord> run;
    WellHeaderBlock header;
    double from;
    double to;
    bool reversed;
    std::vector<std::pair<double, double>> lines; // printed depth, gamma
};

TEST_F(LasExport, EveryLineLiesInTheChosenRangeWithTheGammaMeasuredThere)
{
    // Records at 10.00 ... 10.50 m (down) or 10.50 ... 10.00 m (up), NGAMMA
    // 100 ... 105 in the order of the run; a gamma offset of two rows.
    const auto down = EvenRun(10000, 100, 6);
    const auto up = EvenRun(10500, -100, 6);
    const auto downHeader = FixtureHeader(HeaderModeDown, 10, 20);
    const auto upHeader = FixtureHeader(HeaderModeUp, 10, 20);
    const double null = kLasNull;
    // 0.06 m over five records: the lines advance 1.2 cm a record on average.
    const auto time = EvenRun(10000, 15, 5);
    const auto timeHeader = FixtureHeader(HeaderModeTime, 500);
    const RangeCase cases[] = {
        {"down, whole run",
         down,
         downHeader,
         10.00,
         10.50,
         false,
         {{9.95, 102}, {10.05, 103}, {10.15, 104}, {10.25, 105}, {10.35, null}, {10.45, null}}},
        {"down, reversed",
         down,
         downHeader,
         10.00,
         10.50,
         true,
         {{10.45, null}, {10.35, null}, {10.25, 105}, {10.15, 104}, {10.05, 103}, {9.95, 102}}},
        {"down, inside", down, downHeader, 10.10, 10.30, false, {{10.05, 103}, {10.15, 104}, {10.25, 105}}},
        {"down, From and To between rows",
         down,
         downHeader,
         10.04,
         10.26,
         false,
         {{10.05, 103}, {10.15, 104}}},
        // Depths between centimetres, From and To as the dialog shows them
        // (10.03 and 10.53): the run's first and last rows stay.
        {"down, shown ends",
         EvenRun(10027, 100, 6),
         downHeader,
         10.03,
         10.53,
         false,
         {{9.97, 102}, {10.07, 103}, {10.17, 104}, {10.27, 105}, {10.37, null}, {10.47, null}}},
        {"up, shown ends",
         EvenRun(10527, -100, 6),
         upHeader,
         10.53,
         10.03,
         false,
         {{10.47, null}, {10.37, null}, {10.27, 100}, {10.17, 101}, {10.07, 102}, {9.97, 103}}},
        {"down, inside, reversed",
         down,
         downHeader,
         10.10,
         10.40,
         true,
         {{10.35, null}, {10.25, 105}, {10.15, 104}, {10.05, 103}}},
        {"up, whole run",
         up,
         upHeader,
         10.50,
         10.00,
         false,
         {{10.45, null}, {10.35, null}, {10.25, 100}, {10.15, 101}, {10.05, 102}, {9.95, 103}}},
        {"up, reversed",
         up,
         upHeader,
         10.50,
         10.00,
         true,
         {{9.95, 103}, {10.05, 102}, {10.15, 101}, {10.25, 100}, {10.35, null}, {10.45, null}}},
        {"up, inside", up, upHeader, 10.40, 10.20, false, {{10.35, null}, {10.25, 100}, {10.15, 101}}},
        {"up, inside, reversed",
         up,
         upHeader,
         10.40,
         10.10,
         true,
         {{10.05, 102}, {10.15, 101}, {10.25, 100}, {10.35, null}}},
        // The lines of a time run spread from one average spacing past the
        // first depth to the last depth, each on its nearest centimetre.
        {"time, whole run",
         time,
         timeHeader,
         10.00,
         10.06,
         false,
         {{10.01, 100}, {10.02, 101}, {10.04, 102}, {10.05, 103}, {10.06, 104}}},
        {"time, reversed",
         time,
         timeHeader,
         10.00,
         10.06,
         true,
         {{10.06, 104}, {10.05, 103}, {10.04, 102}, {10.02, 101}, {10.01, 100}}},
        {"time, inside", time, timeHeader, 10.02, 10.05, false, {{10.02, 101}, {10.04, 102}, {10.05, 103}}},
        {"stacking",
         EvenRun(25000, 0, 3),
         FixtureHeader(HeaderModeStacking, 1000),
         25.00,
         25.00,
         false,
         {{25.00, 100}, {25.00, 101}, {25.00, 102}}},
        {"stacking, reversed",
         EvenRun(25000, 0, 3),
         FixtureHeader(HeaderModeStacking, 1000),
         25.00,
         25.00,
         true,
         {{25.00, 102}, {25.00, 101}, {25.00, 100}}},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = Export(c.run, c.header, [&](LasExportOptions& o) {
            o.fromDepth = c.from;
            o.toDepth = c.to;
            o.reverseDepth = c.reversed;
        });
        ASSERT_EQ(result.status, LasExportStatus::Completed) << result.message;
        std::vector<std::string> expected;
        for (const auto& [depth, gamma] : c.lines) {
            char line[64];
            std::snprintf(line, sizeof line, "%9.2f  %8.2f", depth, gamma);
            expected.push_back(line);
        }
        EXPECT_EQ(DataLines(), expected);
        char strt[16], stop[16];
        std::snprintf(strt, sizeof strt, "%8.2f", c.lines.front().first);
        std::snprintf(stop, sizeof stop, "%8.2f", c.lines.back().first);
        EXPECT_EQ(Value("STRT"), strt);
        EXPECT_EQ(Value("STOP"), stop);
    }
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
    for (int k = 0; k < kRecords; ++k) {
        const int gammaRow = k + 3;
        const double gamma = gammaRow < kRecords ? 100 + gammaRow : kLasNull;
        char line[64];
        std::snprintf(line, sizeof line, "%9.2f  %8.2f", (1000 + 10 * k) / 100.0 - 0.05, gamma);
        expected.push_back(line);
    }
    ASSERT_EQ(DataLines(), expected);

    Export(EvenRun(10000, 100, kRecords), FixtureHeader(HeaderModeDown, 10, 30),
           [](LasExportOptions& o) { o.reverseDepth = true; });
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(DataLines(), expected);
}

TEST_F(LasExport, GapAnsweredNoKeepsEveryRowToTheEndOfTheRange)
{
    const auto run = RunWithGapBefore11m(11);
    Export(run, FixtureHeader(HeaderModeDown, 10, 20));
    const auto depths = DataDepths();
    ASSERT_EQ(depths.size(), 21u) << "21 grid rows from 10.00 to 12.00";
    EXPECT_EQ(depths.back(), "    11.95");
    EXPECT_EQ(Value("STOP"), "   11.95");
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
    // 0.06 m over 5 records: the lines advance 1.2 cm a record on average,
    // each on its nearest centimetre, so their spacing varies (STEP 0), and
    // the last lies at the run's last depth.
    Export(EvenRun(10000, 15, 5), FixtureHeader(HeaderModeTime, 500));
    EXPECT_EQ(DataDepths(),
              (std::vector<std::string>{"    10.01", "    10.02", "    10.04", "    10.05", "    10.06"}));
    EXPECT_EQ(Value("STEP"), "   0.000");
    EXPECT_EQ(Value("STOP"), "   10.06");
}

// A depth in thousandths of a metre, and the number of decimals it was printed with.
struct PrintedDepth
{
    std::int64_t thousandths;
    std::size_t decimals;
};

PrintedDepth ParsePrinted(const std::string& field)
{
    const std::string text = field.substr(field.find_first_not_of(' '));
    const std::size_t point = text.find('.');
    return {std::llround(std::stod(text) * 1000), point == std::string::npos ? 0 : text.size() - point - 1};
}

// Half a step of an odd number of centimetres falls between two hundredths: the
// lines and the header then carry a third decimal, so that every line lies on
// the grid and STEP tells their spacing; other steps keep two decimals.
TEST_F(LasExport, EveryLineLiesOnTheGridThatStepStates)
{
    struct Case
    {
        int stepCm;
        int recMode;
        bool reversed;
        std::size_t decimals;
    };
    const Case cases[] = {
        {1, HeaderModeDown, false, 3}, {5, HeaderModeDown, false, 3},  {5, HeaderModeUp, false, 3},
        {5, HeaderModeDown, true, 3},  {15, HeaderModeUp, false, 3},   {10, HeaderModeDown, false, 2},
        {20, HeaderModeUp, false, 2},  {50, HeaderModeDown, false, 2}, {100, HeaderModeDown, true, 2},
        {100, HeaderModeUp, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.stepCm) + " cm, mode " + std::to_string(c.recMode) +
                     (c.reversed ? ", reversed" : ""));
        const std::int32_t stepMm = (c.recMode == HeaderModeUp ? -10 : 10) * c.stepCm;
        const std::int32_t firstMm = 10000;
        Export(EvenRun(firstMm, stepMm, 12), FixtureHeader(c.recMode, c.stepCm),
               [&](LasExportOptions& o) { o.reverseDepth = c.reversed; });
        const auto depths = DataDepths();
        ASSERT_EQ(depths.size(), 12u);
        const PrintedDepth step = ParsePrinted(Value("STEP"));
        EXPECT_EQ(step.decimals, c.decimals);
        EXPECT_EQ(std::abs(step.thousandths), 10 * c.stepCm);
        std::vector<std::int64_t> lines;
        for (const std::string& depth : depths) {
            const PrintedDepth printed = ParsePrinted(depth);
            EXPECT_EQ(printed.decimals, c.decimals) << depth;
            lines.push_back(printed.thousandths);
        }
        for (std::size_t i = 1; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i] - lines[i - 1], step.thousandths) << "line " << i << ": " << depths[i];
        }
        // The record at the run's first depth stands half a step before it.
        const std::int64_t firstLine = firstMm - 5 * c.stepCm;
        EXPECT_EQ(c.reversed ? lines.back() : lines.front(), firstLine);
        EXPECT_EQ(ParsePrinted(Value("STRT")).thousandths, lines.front());
        EXPECT_EQ(ParsePrinted(Value("STOP")).thousandths, lines.back());
        EXPECT_EQ(ParsePrinted(Value("STRT")).decimals, c.decimals);
        EXPECT_EQ(ParsePrinted(Value("STOP")).decimals, c.decimals);
    }
}

TEST_F(LasExport, RecordAfterADamagedOneEndsTheExportWithAWarning)
{
    Bytes bytes;
    const auto run = EvenRun(10000, 100, 5);
    for (std::size_t i = 0; i < run.size(); ++i) {
        Bytes rec = EncodeRunRecord(run[i]);
        if (i == 3) {
            rec[200] ^= 0x10;
        }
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
    EXPECT_EQ(result.message, std::string(kLasTroubleOpeningText) + "\n" + PathOf("no/such/folder/las.tmp") +
                                  "\n" + std::strerror(ENOENT));
    EXPECT_EQ(result.icon, MB_ICONSTOP);
    EXPECT_EQ(ReadText(PathOf("out.las")), "earlier export");

    const auto noFolder = Export(EvenRun(10000, 100, 3), FixtureHeader(HeaderModeDown, 10),
                                 [&](LasExportOptions& o) { o.outputPath = PathOf("no/such/out.las"); });
    EXPECT_EQ(noFolder.status, LasExportStatus::Failed);
    EXPECT_EQ(noFolder.message,
              kLasCannotCreateText + PathOf("no/such/out.las") + "\n" + std::strerror(ENOENT));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 3) << "run, las.tmp, out.las";
}

TEST_F(LasExport, AFolderInTheOutputsPlaceIsNamedWithTheSystemsReason)
{
    std::filesystem::create_directory(PathOf("out.las"));
    const auto result = Export(EvenRun(10000, 100, 3), FixtureHeader(HeaderModeDown, 10));
    EXPECT_EQ(result.status, LasExportStatus::Failed);
    EXPECT_EQ(result.message,
              std::string(kLasWriteFailedText) + "\n" + PathOf("out.las") + "\n" + std::strerror(EISDIR));
    EXPECT_EQ(result.icon, MB_ICONSTOP);
    EXPECT_TRUE(std::filesystem::is_empty(PathOf("out.las")));
}

TEST_F(LasExport, AWriteThatFailsHalfWayIsNamedWithTheSystemsReason)
{
    // More lines than one block, so that the file is written in two pieces.
    ASSERT_EQ(LoadLasRunFile(WriteRun(EvenRun(10000, 10, 9000)), FixtureHeader(HeaderModeDown, 1), info),
              LasLoadStatus::Loaded);
    options.useNaturalGamma = true;
    options.inputPath = PathOf("run.qvd");
    options.outputPath = PathOf("out.las");
    options.tmpPath = PathOf("las.tmp");
    options.fromDepth = info.fileFirstDepth;
    options.toDepth = info.fileLastDepth;
    // Once the first piece is written, the disk takes no more: as a full disk
    // would, only with its own reason.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    LasExportCallbacks callbacks;
    callbacks.progress = [&](LasExportStage stage, std::int64_t, std::int64_t) {
        if (stage == LasExportStage::Writing) {
            rlimit limit = old;
            limit.rlim_cur = 1000;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
    };
    const LasExportResult result = ExportLasRunFile(info, options, callbacks);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result.status, LasExportStatus::Failed);
    EXPECT_EQ(result.message,
              std::string(kLasWriteFailedText) + "\n" + PathOf("out.las") + "\n" + std::strerror(EFBIG));
    EXPECT_FALSE(std::filesystem::exists(PathOf("out.las")));
}

TEST_F(LasExport, MissingRunFileIsReportedAndWritesNothing)
{
    const auto result = Export(EvenRun(10000, 100, 3), FixtureHeader(HeaderModeDown, 10),
                               [&](LasExportOptions& o) { o.inputPath = PathOf("gone.qvd"); });
    EXPECT_EQ(result.status, LasExportStatus::Failed);
    EXPECT_EQ(result.message,
              std::string(kLasTroubleOpeningText) + "\n" + PathOf("gone.qvd") + "\n" + std::strerror(ENOENT));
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
