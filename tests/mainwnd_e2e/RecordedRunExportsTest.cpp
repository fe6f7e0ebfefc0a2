#include <algorithm>
#include <cmath>
#include <filesystem>

#include "MainWindowLinkFixture.h"
#include "mainwnd/BothExportsDriver.h"
#include "mainwnd/NewLogDriver.h"
#include "platform/FileChooserRecorder.h"
#include "resources/Menus.h"
#include "settings/SettingsGlobals.h"
#include "stream/RunFileReader.h"
#include "support/ConditionWait.h"

// Runs recorded through the main window's new-log chain against the emulated
// logger, then exported through both dialogs: every record's gamma lies once
// in each file, at the same depth to the digit, where it was measured (the
// record's depth, half a step back toward where the sonde came from, less
// the sonde's gamma offset), and the dialogs show the files' first and last
// depths.

namespace {

using namespace both_exports;

struct RecordedCase
{
    const char* name;
    int radio;         // the recording mode chosen
    int stepCm;        // the depth interval
    double startDepth; // where the winch stands when the log starts (m)
    double winchSpeed; // m/min, negative going up
    double travel;     // how far the winch goes (m)
    int gammaOffsetCm; // the sonde's
};

std::ostream& operator<<(std::ostream& out, const RecordedCase& c)
{
    return out << c.name;
}

struct Measured
{
    std::int32_t depthMm;
    double gamma;
};

class RecordedRunExportsTest : public PoweredSondeTest, public testing::WithParamInterface<RecordedCase>
{
protected:
    // Records the run, the winch at rest before and after, and powers off.
    std::string Record(const RecordedCase& c)
    {
        // The sonde table gives the sonde its offset whenever the displays reset.
        std::filesystem::create_directories(Path("Ressources"));
        WriteFile(Path("Ressources/OvZEV.tol"),
                  "[Sonde0]\r\nSerialNumber=1\r\nGammaOffset=" + std::to_string(c.gammaOffsetCm) + "\r\n");
        CPowerDlg& bar = ConnectedBar();
        CZEV_Dlg& window = *window_;
        {
            const BlocksLock lock;
            UpdateParams([&](AcquisitionParams& block) {
                block.depthInterval = static_cast<std::uint16_t>(c.stepCm);
                block.timeInterval = 250;
                block.traceLength = 1;
                block.setDepth = c.startDepth;
            });
        }
        g_settings.maxStackingCount = 4;
        window.usb.SendCmd2();
        auto winchDepth =
            reinterpret_cast<decltype(&::EmuGetWinchDepth)>(dlsym(emu.module, "EmuGetWinchDepth"));
        EXPECT_NE(winchDepth, nullptr);
        EXPECT_TRUE(WaitFor([&] { return std::abs(winchDepth() - c.startDepth) < 0.0005; })) << winchDepth();
        PowerOn(bar);

        std::filesystem::create_directories(Path("Data"));
        const std::string run = Path(std::string("Data/") + c.name + ".qvd");
        choosers_.Choose(run);
        {
            ModalDriver driver(c.radio, "Recorded company");
            window.OnCommand(MenuId::NewLog, 0);
            EXPECT_TRUE(driver.modeAnswered && driver.headerAnswered);
        }
        EXPECT_TRUE(theApp.pStateFlags->recording);
        emu.SetClockRate(10.0);
        setWinchSpeed(c.winchSpeed);
        const double end = c.startDepth + (c.winchSpeed < 0 ? -c.travel : c.travel);
        EXPECT_TRUE(WaitFor([&] { return c.winchSpeed < 0 ? winchDepth() <= end : winchDepth() >= end; }))
            << winchDepth();
        // In a depth run every step the winch crossed reaches the run file;
        // a time run's records come whether it moves or not.
        if (c.radio == RecordingModeId::DownMode || c.radio == RecordingModeId::UpMode) {
            WaitForTheWinchToRest();
        }
        setWinchSpeed(0.0);
        // A stacking run stands still: its record comes once its spectra are summed.
        EXPECT_TRUE(WaitFor([&] { return RecordsIn(run) >= 1; }));
        bar.OnBnClickedStop();
        PressPower(bar);
        EXPECT_TRUE(WaitFor([&] { return !theApp.link.powerChangePending && !theApp.link.sondePowered; }));
        return run;
    }

    static std::int64_t RecordsIn(const std::string& run)
    {
        RunFileReader reader;
        return reader.Open(run) ? reader.Walk().records : 0;
    }

    // Each record's gamma where it was measured, worked out here from the
    // record's depth as the run file holds it.
    static std::vector<Measured> MeasuredGammas(const RecordedCase& c, const std::string& run)
    {
        RunFileReader reader;
        EXPECT_TRUE(reader.Open(run));
        const int downwards = c.radio == RecordingModeId::DownMode ? 1 : 0;
        const int upwards = c.radio == RecordingModeId::UpMode ? 1 : 0;
        const std::int32_t halfStepBackMm = 5 * c.stepCm * (upwards - downwards);
        const std::int32_t offsetMm = 10 * c.gammaOffsetCm;
        std::vector<Measured> gammas;
        RunRecord record;
        while (reader.Next(record) == RunRead::Record) {
            gammas.push_back({record.head.depthMm + halfStepBackMm - offsetMm, double(record.head.nGamma)});
        }
        return gammas;
    }

    FileChooserRecorder choosers_;
};

std::vector<Measured> LasGammas(const LasRead& las)
{
    std::vector<Measured> gammas;
    for (const LasLineRead& line : las.lines) {
        if (line.gamma != -999.25) {
            gammas.push_back({line.depthMm, line.gamma});
        }
    }
    return gammas;
}

void ExpectSame(const std::vector<Measured>& actual, const std::vector<Measured>& expected, const char* what)
{
    SCOPED_TRACE(what);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(actual[k].depthMm, expected[k].depthMm) << "gamma " << k;
        EXPECT_EQ(actual[k].gamma, expected[k].gamma) << "gamma " << k;
    }
}

TEST_P(RecordedRunExportsTest, EveryGammaLiesOnceWhereItWasMeasuredInBothFiles)
{
    const RecordedCase& c = GetParam();
    const std::string run = Record(c);
    const std::vector<Measured> measured = MeasuredGammas(c, run);
    ASSERT_GE(measured.size(), 1u);
    const std::string seg2Path = Path(std::string("Data/SEG2/") + c.name + ".sg2");
    BothExports exports(*window_, choosers_);

    // The whole run.
    const LasRead las = ReadLas(exports.Las(run, std::nullopt, false));
    const std::vector<TraceRead> traces = TracesOf(exports.Seg2(run, seg2Path, std::nullopt));
    ExpectSame(LasGammas(las), measured, "LAS, whole run");
    std::vector<Measured> seg2;
    for (const TraceRead& t : traces) {
        seg2.push_back({t.depthMm, t.gamma});
        EXPECT_EQ(t.decimals, t.depthMm % 10 != 0 ? 3 : 2) << t.depthMm;
    }
    ExpectSame(seg2, measured, "SEG-2, whole run");
    for (const LasLineRead& line : las.lines) {
        EXPECT_EQ(line.decimals, las.lines.front().decimals);
        if (line.depthMm % 10 != 0) {
            EXPECT_EQ(line.decimals, 3) << line.depthMm;
        }
    }
    // The dialogs show the files' first and last depths.
    ASSERT_FALSE(las.lines.empty());
    EXPECT_EQ(Millimetres(exports.lasShown.from), Millimetres(las.strt)) << exports.lasShown.from;
    EXPECT_EQ(Millimetres(exports.lasShown.to), Millimetres(las.stop)) << exports.lasShown.to;
    EXPECT_EQ(exports.seg2Shown, "Logging Depth : " + Metres(measured.front().depthMm) + "m to " +
                                     Metres(measured.back().depthMm) + "m");

    // A range from the gamma of the run's second record to that of its last
    // but one, typed as the SEG-2 dialog shows depths, in both dialogs.
    if (measured.size() < 4) {
        return;
    }
    const std::int32_t fromMm = measured[1].depthMm;
    const std::int32_t toMm = measured[measured.size() - 2].depthMm;
    const TypedRange range{Metres(fromMm), Metres(toMm), Metres(fromMm), Metres(toMm)};
    std::vector<Measured> inside;
    std::copy_if(measured.begin(), measured.end(), std::back_inserter(inside), [&](const Measured& m) {
        return std::min(fromMm, toMm) <= m.depthMm && m.depthMm <= std::max(fromMm, toMm);
    });
    ExpectSame(LasGammas(ReadLas(exports.Las(run, range, false))), inside, "LAS, narrowed");
    std::vector<Measured> seg2Inside;
    for (const TraceRead& t : TracesOf(exports.Seg2(run, seg2Path, range))) {
        seg2Inside.push_back({t.depthMm, t.gamma});
    }
    ExpectSame(seg2Inside, inside, "SEG-2, narrowed");
}

INSTANTIATE_TEST_SUITE_P(
    DownUpTimeStacking, RecordedRunExportsTest,
    testing::Values(
        RecordedCase{"down_on_cm_offset0", RecordingModeId::DownMode, 10, 7.0, 18.0, 1.5, 0},
        RecordedCase{"down_off_cm_offset180", RecordingModeId::DownMode, 10, 7.007, 18.0, 1.5, 180},
        RecordedCase{"down_5cm_offset15", RecordingModeId::DownMode, 5, 7.0, 12.0, 1.0, 15},
        RecordedCase{"up_on_cm_offset180", RecordingModeId::UpMode, 10, 22.04, -18.0, 1.5, 180},
        RecordedCase{"up_off_cm_offset15", RecordingModeId::UpMode, 10, 20.007, -18.0, 1.5, 15},
        RecordedCase{"up_offset0", RecordingModeId::UpMode, 10, 12.0, -18.0, 1.5, 0},
        RecordedCase{"time_offset50", RecordingModeId::TimeMode, 10, 7.003, 6.0, 0.6, 50},
        RecordedCase{"stacking_offset180", RecordingModeId::StackingMode, 10, 9.0, 0.0, 0.0, 180}),
    [](const testing::TestParamInfo<RecordedCase>& info) { return std::string(info.param.name); });

} // namespace
