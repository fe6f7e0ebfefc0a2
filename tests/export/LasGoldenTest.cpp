/*
 * Runs the whole export, from a run file on disk to the finished LAS text, once for each entry of
 * Cases(). Each case supplies records, a header, a change to the options and the answer to the gap
 * question; the test writes the run, loads it, exports its full span and compares the text. The
 * case name ties things together: it is the test's name, the output's name and the golden file's
 * name.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "LasFixture.h"
#include "export/LasFileExport.h"
#include "export/LasRunLoader.h"

// Whole LAS files for small fixture runs, one per mode and per case that
// changes the text, compared byte for byte with the files in golden/. Setting
// ZEV_WRITE_GOLDEN=1 writes them anew; a new file is read line by line before
// it is kept, and tests/export/las_reader_check.js reads every one of them
// with an independent LAS reader.

namespace las_test {
namespace {

struct GoldenCase
{
    // Must be unique and made of letters, digits and underscores, as GoogleTest demands of
    // parameter names. The prefix "gap" also carries meaning: the test expects exactly one gap
    // question for such names and none for others.
    const char* name;
    std::vector<FixtureRecord> run;
    WellHeaderBlock header;
    // Receives the EveryCurve() options, so a function that does nothing exports every curve.
    std::function<void(LasExportOptions&)> choose;
    bool stopAtGap = false;
};

FixtureRecord WithoutSpectrum(FixtureRecord r)
{
    r.block.clear();
    return r;
}

std::vector<FixtureRecord> DownRunWithRecordWithoutSpectrum()
{
    auto run = EvenRun(10000, 100, 5);
    run[2] = WithoutSpectrum(run[2]);
    return run;
}

std::vector<FixtureRecord> RunWithGap()
{
    auto run = EvenRun(10000, 100, 3);
    auto after = EvenRun(10800, 100, 2);
    // EvenRun starts again at 100, which would repeat the values before the gap. With 200 and 201
    // the rows after the jump from 10200 to 10800 can be told apart from those before it.
    after[0].nGamma = 200;
    after[1].nGamma = 201;
    run.insert(run.end(), after.begin(), after.end());
    return run;
}

void SpeedGammaWin1(LasExportOptions& o)
{
    // Replaces the whole object, window limits and paths included, so it has to run before the
    // test fills in paths and depths.
    o = LasExportOptions{};
    o.useSpeed = o.useNaturalGamma = true;
    o.useWindCps[0] = true;
}

void SpeedGammaTempWin1(LasExportOptions& o)
{
    SpeedGammaWin1(o);
    o.useTemp = true;
}

std::vector<GoldenCase> Cases()
{
    return {
        {"down_every_curve", DownRunWithRecordWithoutSpectrum(), FixtureHeader(HeaderModeDown, 10),
         [](LasExportOptions&) {}},
        {"down_gamma_offset", EvenRun(10000, 100, 6), FixtureHeader(HeaderModeDown, 10, 30, 1),
         SpeedGammaTempWin1},
        {"up_gamma_offset", EvenRun(10500, -100, 6), FixtureHeader(HeaderModeUp, 10, 20), SpeedGammaTempWin1},
        // Recorded a millimetre short of the step grid: the lines keep the millimetre.
        {"up_millimetre_short", EvenRun(21199, -100, 4), FixtureHeader(HeaderModeUp, 10, 20), SpeedGammaWin1},
        {"down_reversed", EvenRun(10000, 100, 4), FixtureHeader(HeaderModeDown, 10),
         [](LasExportOptions& o) {
             SpeedGammaWin1(o);
             o.useWindCps[0] = false;
             o.reverseDepth = true;
         }},
        {"down_five_centimetre_step", EvenRun(10000, 50, 5), FixtureHeader(HeaderModeDown, 5),
         SpeedGammaWin1},
        {"time_fractional_step", EvenRun(10000, 15, 5), FixtureHeader(HeaderModeTime, 500), SpeedGammaWin1},
        {"stacking", EvenRun(25000, 0, 1), FixtureHeader(HeaderModeStacking, 1000),
         [](LasExportOptions& o) {
             o = LasExportOptions{};
             o.useNaturalGamma = o.useTemp = true;
         }},
        {"gap_answered_no", RunWithGap(), FixtureHeader(HeaderModeDown, 10), SpeedGammaWin1},
        {"gap_answered_yes", RunWithGap(), FixtureHeader(HeaderModeDown, 10), SpeedGammaWin1, true},
    };
}

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// raw bytes.
void PrintTo(const GoldenCase& c, std::ostream* out)
{
    *out << c.name;
}

class LasGolden : public LasTest, public ::testing::WithParamInterface<GoldenCase>
{
};

std::string GoldenPath(const std::string& name)
{
    return std::string(LAS_GOLDEN_DIR) + "/" + name + ".las";
}

TEST_P(LasGolden, FileMatchesTheGoldenFileByteForByte)
{
    const GoldenCase& c = GetParam();
    LasRunInfo info;
    ASSERT_EQ(LoadLasRunFile(WriteRun(c.run), c.header, info), LasLoadStatus::Loaded);
    LasExportOptions options = EveryCurve();
    // Has to come before the assignments below, since several cases reset the options to their
    // defaults.
    c.choose(options);
    options.inputPath = PathOf("run.qvd");
    options.outputPath = PathOf(std::string(c.name) + ".las");
    options.tmpPath = PathOf("las.tmp");
    // The span found by the loader, so the export covers the run from end to end.
    options.fromDepth = info.spanFirst;
    options.toDepth = info.spanLast;
    int questions = 0;
    LasExportCallbacks callbacks;
    callbacks.stopAtGap = [&] {
        ++questions;
        return c.stopAtGap;
    };

    const LasExportResult result = ExportLasRunFile(info, options, callbacks);
    ASSERT_EQ(result.status, LasExportStatus::Completed) << result.message;
    EXPECT_EQ(questions, std::string(c.name).starts_with("gap") ? 1 : 0);

    const std::string written = ReadText(options.outputPath);
    // Only the variable's presence counts, so even the value 0 rewrites the file. The skip keeps
    // such a run from being reported as a passed comparison.
    if (std::getenv("ZEV_WRITE_GOLDEN")) {
        std::ofstream(GoldenPath(c.name), std::ios::binary) << written;
        GTEST_SKIP() << "golden file written";
    }
    const std::string golden = ReadText(GoldenPath(c.name));
    // Tells a missing golden file apart from a mismatch, as ReadText gives an empty string for
    // both a missing and an empty file.
    ASSERT_FALSE(golden.empty()) << "no golden file " << GoldenPath(c.name);
    EXPECT_EQ(written, golden);
}

INSTANTIATE_TEST_SUITE_P(Runs, LasGolden, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace las_test
