#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <optional>
#include <sstream>
#include <sys/resource.h>

#include "LasFixture.h"
#include "export/LasFileExport.h"
#include "export/LasRunLoader.h"
#include "export/LasTexts.h"
#include "platform/MessageBox.h"

// The export as a whole: what the file says of its depths, which rows it
// holds, and what a failure leaves behind.

namespace las_test {
namespace {

// Records at 10.00, 10.10 and 10.20 m, then `after` records from 11.00 m.
std::vector<FixtureRecord> RunWithGapBefore11m(int after)
{
    std::vector<FixtureRecord> run = EvenRun(10000, 100, 3);
    const auto rest = EvenRun(11000, 100, after);
    run.insert(run.end(), rest.begin(), rest.end());
    return run;
}

class LasExport : public LasTest
{
protected:
    LasExportResult Export(const std::vector<FixtureRecord>& run, const WellHeaderBlock& header,
                           const std::function<void(LasExportOptions&)>& choose = {}, bool stopAtGap = false)
    {
        EXPECT_EQ(LoadLasRunFile(WriteRun(run), header, info), LasLoadStatus::Loaded);
        options = LasExportOptions{};
        options.useNaturalGamma = true;
        options.inputPath = PathOf("run.qvd");
        options.outputPath = PathOf("out.las");
        options.tmpPath = PathOf("las.tmp");
        options.fromDepth = info.spanFirst;
        options.toDepth = info.spanLast;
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
// sonde whose gamma point lies 1.80 m above its depth point, exported whole.
// A record's counts belong half a step above it; its gamma was measured 1.80 m
// above that, its speed there: the lines run from the shallowest gamma (2.85)
// to the deepest speed (13.65), each value at the depth where it was measured
// and -999.25 where nothing was.
TEST_F(LasExport, GammaOffsetPutsEveryValueWhereItWasMeasuredAndNullWhereNothingWas)
{
    constexpr int kRecords = 91;
    constexpr int kOffsetRows = 18;
    Export(EvenRun(4700, 100, kRecords), FixtureHeader(HeaderModeDown, 10, 180), [](LasExportOptions& o) {
        o.useSpeed = o.useTemp = true;
        o.useWindCps[0] = true;
    });
    std::vector<std::string> expected;
    for (int k = 0; k < kRecords + kOffsetRows; ++k) {
        // Line k: the gamma of record k, the speed of record k - 18.
        const int gammaRecord = k;
        const int speedRecord = k - kOffsetRows;
        const bool gamma = gammaRecord < kRecords;
        const bool speed = speedRecord >= 0;
        char line[96];
        std::snprintf(line, sizeof line, "%9.2f   %7.2f  %8.2f  %8.2f  %8.2f", 2.85 + k / 10.0,
                      speed ? 12.34 + speedRecord / 100.0 : kLasNull, gamma ? 100.0 + gammaRecord : kLasNull,
                      gamma ? 20.0 : kLasNull, gamma ? 250.0 * (gammaRecord + 1) : kLasNull);
        expected.push_back(line);
    }
    EXPECT_EQ(DataLines(), expected);
    EXPECT_EQ(Value("STRT"), "    2.85");
    EXPECT_EQ(Value("STOP"), "   13.65");
    EXPECT_EQ(info.spanFirst, 2.85);
    EXPECT_EQ(info.spanLast, 13.65);
}

// One line per depth of the chosen range at which a ticked curve was
// measured, in the order asked, each value where it was measured: the speed
// half a step back from the record toward where the sonde came from, the
// gamma the offset above that; in a time or stacking run each record is a
// line at its depth less the offset. STRT and STOP name the first and last
// lines.
struct Line
{
    double depth;
    double speed;
    double gamma;
};

struct RangeCase
{
    const char* what;
    std::vector<FixtureRecord> run;
    WellHeaderBlock header;
    std::optional<std::pair<double, double>> range; // none: the whole span
    bool reversed;
    int decimals;
    std::vector<Line> lines;
};

TEST_F(LasExport, EveryLineLiesInTheChosenRangeWithTheValuesMeasuredThere)
{
    // Records at 10.00 ... 10.50 m (down) or 10.50 ... 10.00 m (up), speed
    // 12.34 ... 12.39 and NGAMMA 100 ... 105 in the order of the run; a gamma
    // offset of 20 cm. Down: speeds at 9.95 ... 10.45, gammas at 9.75 ...
    // 10.25. Up: speeds at 10.55 ... 10.05, gammas at 10.35 ... 9.85.
    const auto down = EvenRun(10000, 100, 6);
    const auto up = EvenRun(10500, -100, 6);
    const auto downHeader = FixtureHeader(HeaderModeDown, 10, 20);
    const auto upHeader = FixtureHeader(HeaderModeUp, 10, 20);
    const double null = kLasNull;
    const std::vector<Line> downLines = {{9.75, null, 100},    {9.85, null, 101},   {9.95, 12.34, 102},
                                         {10.05, 12.35, 103},  {10.15, 12.36, 104}, {10.25, 12.37, 105},
                                         {10.35, 12.38, null}, {10.45, 12.39, null}};
    std::vector<Line> downReversed(downLines.rbegin(), downLines.rend());
    const std::vector<Line> upLines = {{10.55, 12.34, null}, {10.45, 12.35, null}, {10.35, 12.36, 100},
                                       {10.25, 12.37, 101},  {10.15, 12.38, 102},  {10.05, 12.39, 103},
                                       {9.95, null, 104},    {9.85, null, 105}};
    std::vector<Line> upReversed(upLines.rbegin(), upLines.rend());
    // A time run moving 1.5 cm a record: each record at its own depth, less
    // 30 cm of offset.
    const auto time = EvenRun(10000, 15, 5);
    const auto timeHeader = FixtureHeader(HeaderModeTime, 500, 30);
    const RangeCase cases[] = {
        {"down, whole run", down, downHeader, {}, false, 2, downLines},
        {"down, reversed", down, downHeader, {}, true, 2, downReversed},
        {"down, inside",
         down,
         downHeader,
         {{10.10, 10.30}},
         false,
         2,
         {{10.15, 12.36, 104}, {10.25, 12.37, 105}}},
        {"down, on lines",
         down,
         downHeader,
         {{9.85, 10.05}},
         false,
         2,
         {{9.85, null, 101}, {9.95, 12.34, 102}, {10.05, 12.35, 103}}},
        {"down, To before From",
         down,
         downHeader,
         {{10.05, 9.85}},
         false,
         2,
         {{9.85, null, 101}, {9.95, 12.34, 102}, {10.05, 12.35, 103}}},
        {"down, inside, reversed",
         down,
         downHeader,
         {{10.10, 10.40}},
         true,
         2,
         {{10.35, 12.38, null}, {10.25, 12.37, 105}, {10.15, 12.36, 104}}},
        // Depths between centimetres: the grid runs through the records'
        // own depths (10.027, ...), the lines half a step above them, with
        // the millimetre.
        {"down, records between centimetres",
         EvenRun(10027, 100, 3),
         FixtureHeader(HeaderModeDown, 10),
         {},
         false,
         3,
         {{9.977, 12.34, 100}, {10.077, 12.35, 101}, {10.177, 12.36, 102}}},
        {"up, whole run", up, upHeader, {}, false, 2, upLines},
        {"up, reversed", up, upHeader, {}, true, 2, upReversed},
        {"up, inside", up, upHeader, {{10.40, 10.20}}, false, 2, {{10.35, 12.36, 100}, {10.25, 12.37, 101}}},
        {"up, inside, reversed",
         up,
         upHeader,
         {{10.30, 9.90}},
         true,
         2,
         {{9.95, null, 104}, {10.05, 12.39, 103}, {10.15, 12.38, 102}, {10.25, 12.37, 101}}},
        {"time, whole run",
         time,
         timeHeader,
         {},
         false,
         3,
         {{9.700, 12.34, 100},
          {9.715, 12.35, 101},
          {9.730, 12.36, 102},
          {9.745, 12.37, 103},
          {9.760, 12.38, 104}}},
        {"time, reversed",
         time,
         timeHeader,
         {},
         true,
         3,
         {{9.760, 12.38, 104},
          {9.745, 12.37, 103},
          {9.730, 12.36, 102},
          {9.715, 12.35, 101},
          {9.700, 12.34, 100}}},
        {"time, inside",
         time,
         timeHeader,
         {{9.71, 9.75}},
         false,
         3,
         {{9.715, 12.35, 101}, {9.730, 12.36, 102}, {9.745, 12.37, 103}}},
        {"stacking",
         EvenRun(25000, 0, 3),
         FixtureHeader(HeaderModeStacking, 1000, 50),
         {},
         false,
         2,
         {{24.50, 12.34, 100}, {24.50, 12.35, 101}, {24.50, 12.36, 102}}},
        {"stacking, reversed",
         EvenRun(25000, 0, 3),
         FixtureHeader(HeaderModeStacking, 1000),
         {},
         true,
         2,
         {{25.00, 12.36, 102}, {25.00, 12.35, 101}, {25.00, 12.34, 100}}},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = Export(c.run, c.header, [&](LasExportOptions& o) {
            o.useSpeed = true;
            if (c.range) {
                o.fromDepth = c.range->first;
                o.toDepth = c.range->second;
            }
            o.reverseDepth = c.reversed;
        });
        ASSERT_EQ(result.status, LasExportStatus::Completed) << result.message;
        std::vector<std::string> expected;
        for (const Line& l : c.lines) {
            char line[64];
            std::snprintf(line, sizeof line, "%9.*f   %7.2f  %8.2f", c.decimals, l.depth, l.speed, l.gamma);
            expected.push_back(line);
        }
        EXPECT_EQ(DataLines(), expected);
        char strt[16], stop[16];
        std::snprintf(strt, sizeof strt, "%8.*f", c.decimals, c.lines.front().depth);
        std::snprintf(stop, sizeof stop, "%8.*f", c.decimals, c.lines.back().depth);
        EXPECT_EQ(Value("STRT"), strt);
        EXPECT_EQ(Value("STOP"), stop);
    }
}

// With only the speed, or only the gamma, ticked, the lines are those where
// that curve was measured.
TEST_F(LasExport, TheLinesSpanTheDepthsOfTheTickedCurvesOnly)
{
    Export(EvenRun(10000, 100, 4), FixtureHeader(HeaderModeDown, 10, 20));
    EXPECT_EQ(DataLines(), (std::vector<std::string>{"     9.75    100.00", "     9.85    101.00",
                                                     "     9.95    102.00", "    10.05    103.00"}));
    Export(EvenRun(10000, 100, 4), FixtureHeader(HeaderModeDown, 10, 20), [](LasExportOptions& o) {
        o.useNaturalGamma = false;
        o.useSpeed = true;
    });
    EXPECT_EQ(DataLines(), (std::vector<std::string>{"     9.95     12.34", "    10.05     12.35",
                                                     "    10.15     12.36", "    10.25     12.37"}));
    // An offset of no whole number of steps: the speeds and the gammas lie on
    // lines of their own, 5 cm apart, and their spacing is STEP.
    Export(EvenRun(10000, 100, 2), FixtureHeader(HeaderModeDown, 10, 15),
           [](LasExportOptions& o) { o.useSpeed = true; });
    EXPECT_EQ(DataLines(),
              (std::vector<std::string>{"     9.80   -999.25    100.00", "     9.90   -999.25    101.00",
                                        "     9.95     12.34   -999.25", "    10.05     12.35   -999.25"}));
    EXPECT_EQ(Value("STEP"), "    0.00");
}

TEST_F(LasExport, FromInsideTheRunStartsAtItsLine)
{
    Export(EvenRun(10000, 100, 21), FixtureHeader(HeaderModeDown, 10), [](LasExportOptions& o) {
        o.fromDepth = 10.65;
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
    // speed row and its gamma row three rows on cross from one read to the next.
    constexpr int kRecords = 10000;
    const auto speedAndGamma = [](LasExportOptions& o) { o.useSpeed = true; };
    Export(EvenRun(10000, 100, kRecords), FixtureHeader(HeaderModeDown, 10, 30), speedAndGamma);
    std::vector<std::string> expected;
    for (int k = 0; k < kRecords + 3; ++k) {
        // Line k, at 9.65 m + k steps: the gamma of record k, the speed of record k - 3.
        const double gamma = k < kRecords ? 100 + k : kLasNull;
        const double speed = k >= 3 ? (1234 + k - 3) / 100.0 : kLasNull;
        char line[64];
        std::snprintf(line, sizeof line, "%9.2f   %7.2f  %8.2f", (965 + 10 * k) / 100.0, speed, gamma);
        expected.push_back(line);
    }
    ASSERT_EQ(DataLines(), expected);

    Export(EvenRun(10000, 100, kRecords), FixtureHeader(HeaderModeDown, 10, 30), [](LasExportOptions& o) {
        o.useSpeed = true;
        o.reverseDepth = true;
    });
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(DataLines(), expected);
}

TEST_F(LasExport, GapAnsweredNoKeepsEveryRowToTheEndOfTheRange)
{
    const auto run = RunWithGapBefore11m(11);
    Export(run, FixtureHeader(HeaderModeDown, 10, 20));
    const auto depths = DataDepths();
    ASSERT_EQ(depths.size(), 21u) << "21 grid rows from 10.00 to 12.00, their gammas 25 cm above";
    EXPECT_EQ(depths.front(), "     9.75");
    EXPECT_EQ(depths.back(), "    11.75");
    EXPECT_EQ(Value("STOP"), "   11.75");
    EXPECT_EQ(Value("STEP"), "    0.10");
}

// The lines of a gap answered No hold no measurement: a range that holds
// only them is refused as one that holds no line, and nothing is written.
TEST_F(LasExport, RangeHoldingOnlyTheNullsOfAGapIsRefused)
{
    const auto run = RunWithGapBefore11m(3);
    const auto result = Export(run, FixtureHeader(HeaderModeDown, 10), [](LasExportOptions& o) {
        o.useSpeed = true;
        o.fromDepth = 10.25;
        o.toDepth = 10.85;
    });
    EXPECT_EQ(result.status, LasExportStatus::Failed);
    EXPECT_EQ(result.message, kLasNoRowsText);
    EXPECT_EQ(result.icon, MB_ICONEXCLAMATION);
    EXPECT_FALSE(std::filesystem::exists(options.outputPath));
    // One line of a record inside the range is enough.
    const auto withRecord = Export(run, FixtureHeader(HeaderModeDown, 10), [](LasExportOptions& o) {
        o.fromDepth = 10.25;
        o.toDepth = 10.95;
    });
    EXPECT_EQ(withRecord.status, LasExportStatus::Completed) << withRecord.message;
    EXPECT_EQ(DataDepths().size(), 8u);
}

TEST_F(LasExport, GapAnsweredYesStopsAtTheLastLineWrittenNotAtTheToEntry)
{
    const auto run = RunWithGapBefore11m(11);
    const auto result = Export(run, FixtureHeader(HeaderModeDown, 10), {}, true);
    EXPECT_EQ(result.status, LasExportStatus::Completed);
    EXPECT_EQ(DataDepths().size(), 3u);
    EXPECT_EQ(Value("STOP"), "   10.15");
}

TEST_F(LasExport, TimeRunGivesEachRecordALineAtItsDepthLessTheOffset)
{
    // A sonde that moved unevenly and stood still for two records: the lines
    // lie where the records were, 40 cm less, their spacing varies (STEP 0).
    std::vector<FixtureRecord> run;
    for (const std::int32_t depth : {10000, 10020, 10050, 10050, 10090}) {
        run.push_back(EvenRun(depth, 0, 1).front());
    }
    Export(run, FixtureHeader(HeaderModeTime, 500, 40));
    EXPECT_EQ(DataDepths(),
              (std::vector<std::string>{"     9.60", "     9.62", "     9.65", "     9.65", "     9.69"}));
    EXPECT_EQ(Value("STRT"), "    9.60");
    EXPECT_EQ(Value("STEP"), "   0.000");
    EXPECT_EQ(Value("STOP"), "    9.69");
    // Evenly spaced records state their spacing.
    Export(EvenRun(10000, 20, 4), FixtureHeader(HeaderModeTime, 500));
    EXPECT_EQ(DataDepths(), (std::vector<std::string>{"    10.00", "    10.02", "    10.04", "    10.06"}));
    EXPECT_EQ(Value("STEP"), "   0.020");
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
        // The record at the run's first depth stands half a step back toward
        // where the sonde came from: above it going down, below it going up.
        const std::int64_t firstLine = firstMm + (c.recMode == HeaderModeUp ? 5 : -5) * c.stepCm;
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
    options.fromDepth = info.spanFirst;
    options.toDepth = info.spanLast;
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
} // namespace las_test
