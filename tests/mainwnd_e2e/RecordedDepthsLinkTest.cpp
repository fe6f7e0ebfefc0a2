#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "MainWindowLinkFixture.h"
#include "app/BlockSnapshots.h"
#include "mainwnd/NewLogDriver.h"
#include "platform/FileChooserRecorder.h"
#include "resources/DepthResetIds.h"
#include "resources/Menus.h"
#include "resources/RecordingModeIds.h"
#include "settings/Ini.h"
#include "stream/RunFileReader.h"
#include "support/ConditionWait.h"
#include "ui/depthpanel/DephtDlg.h"

namespace {

// A depth run as the operator records it against the emulated logger: an
// optional depth reset typed into the depth panel's dialog, a new log of the
// chosen direction with the winch at rest, then the winch started.
struct RecordedDepthCase
{
    const char* name;
    int modeRadio;          // RecordingModeId::UpMode or DownMode
    int stepCm;             // the depth interval
    const char* typedReset; // nullptr: no depth reset, the sonde lowered from the surface
    int sondeLengthCm;
    std::int32_t resetMm; // where the reset puts the sonde: typed plus the sonde's length
    // The uplink sends a spectrum within each step at 12 m/min, even of 5 cm.
    double metresPerMinute = 12.0;
};

std::ostream& operator<<(std::ostream& out, const RecordedDepthCase& c)
{
    return out << c.name;
}

// The logger counts its steps from the encoder's zero, so the grid of a run
// is the multiples of its step: the first record lies on the first of them
// that the sonde reaches, every next one a step further.
std::vector<std::int32_t> GridDepthsFrom(std::int32_t startMm, int stepCm, bool down, std::size_t count)
{
    const std::int32_t stepMm = 10 * stepCm;
    const std::int32_t below = startMm / stepMm * stepMm;
    std::int32_t depth = down ? below + stepMm : below;
    std::vector<std::int32_t> depths;
    for (std::size_t i = 0; i < count; ++i, depth += down ? stepMm : -stepMm) {
        depths.push_back(depth);
    }
    return depths;
}

class RecordedDepthsLinkTest : public PoweredSondeTest, public testing::WithParamInterface<RecordedDepthCase>
{
protected:
    double WinchDepth() const
    {
        auto depth = reinterpret_cast<decltype(&::EmuGetWinchDepth)>(dlsym(emu.module, "EmuGetWinchDepth"));
        return depth != nullptr ? depth() : std::nan("");
    }

    void TypeDepthReset(const char* typed)
    {
        CPSetDepthDlg& dialog = window_->depthPanel->setDepthDlg;
        ASSERT_TRUE(dialog.Create(nullptr));
        dialog.SetDlgItemText(DepthResetId::Depth, typed);
        dialog.OnOK();
    }

    // Lowers the sonde from the surface to a depth that is no whole step.
    void LowerTheSonde()
    {
        setWinchSpeed(30.0);
        ASSERT_TRUE(WaitFor([&] { return WinchDepth() >= 3.03; })) << WinchDepth();
        setWinchSpeed(0.0);
    }

    FileChooserRecorder choosers_;
};

TEST_P(RecordedDepthsLinkTest, EveryRecordHoldsItsStepOfTheGridToTheMillimetre)
{
    const RecordedDepthCase& c = GetParam();
    const bool down = c.modeRadio == RecordingModeId::DownMode;
    CPowerDlg& bar = ConnectedBar();
    UpdateSondes([&](SondeTable& block) { block.sondeLength = c.sondeLengthCm; });
    UpdateParams([&](AcquisitionParams& params) {
        params.depthInterval = static_cast<std::uint16_t>(c.stepCm);
        params.traceLength = 1;
    });
    setWinchSpeed(0.0);
    std::int32_t startMm = c.resetMm;
    if (c.typedReset != nullptr) {
        TypeDepthReset(c.typedReset);
        ASSERT_TRUE(WaitFor([&] { return std::abs(WinchDepth() - startMm / 1000.0) < 1e-6; }))
            << WinchDepth();
    } else {
        LowerTheSonde();
        startMm = static_cast<std::int32_t>(std::floor(WinchDepth() * 1000.0));
    }
    PowerOn(bar);

    std::filesystem::create_directories(Path("Data"));
    const std::string run = Path("Data/run.qvd");
    choosers_.Choose(run);
    {
        ModalDriver driver(c.modeRadio, "Grid company");
        window_->OnCommand(MenuId::NewLog, 0);
        ASSERT_TRUE(driver.modeAnswered && driver.headerAnswered);
    }
    ASSERT_TRUE(theApp.pStateFlags->recording);
    ASSERT_TRUE(WaitFor([&] { return loggerMode() == (down ? RecModeDown : RecModeUp); }));
    // The winch starts once the mode's first frame is through the uplink, so
    // that the logger sends each spectrum as the sonde crosses its step.
    const std::uint32_t frames = SnapshotReadback().dataFrameSeq;
    ASSERT_TRUE(WaitFor([&] { return SnapshotReadback().dataFrameSeq >= frames + 2; }));
    setWinchSpeed(down ? c.metresPerMinute : -c.metresPerMinute);
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(run) && ReadAll(run).size() >= 12; }));
    bar.OnBnClickedStop();
    ASSERT_FALSE(theApp.pStateFlags->recording);

    const std::vector<RunRecord> records = ReadAll(run);
    const std::vector<std::int32_t> grid = GridDepthsFrom(startMm, c.stepCm, down, records.size());
    std::vector<std::int32_t> recorded;
    for (const RunRecord& record : records) {
        recorded.push_back(record.head.depthMm);
    }
    EXPECT_EQ(recorded, grid) << "started at " << startMm << " mm";
    // The run's header holds the depths of its first and last records.
    const std::string header = Path("Data/run.hed");
    EXPECT_EQ(HeaderInt(header, "Startdepth"), recorded.front());
    EXPECT_EQ(HeaderInt(header, "EndDepth"), recorded.back());
}

INSTANTIATE_TEST_SUITE_P(
    DirectionsAndResets, RecordedDepthsLinkTest,
    testing::Values(
        RecordedDepthCase{"DownAfterLowering", RecordingModeId::DownMode, 10, nullptr, 204, 0},
        RecordedDepthCase{"UpAfterLowering", RecordingModeId::UpMode, 10, nullptr, 204, 0},
        RecordedDepthCase{"DownAfterAReset", RecordingModeId::DownMode, 10, "20", 204, 22'040},
        RecordedDepthCase{"UpAfterAReset", RecordingModeId::UpMode, 10, "20", 204, 22'040},
        RecordedDepthCase{"UpAtTheDemosWinchSpeed", RecordingModeId::UpMode, 10, "20", 204, 22'040, 3.0},
        RecordedDepthCase{"UpAfterAResetWithMillimetres", RecordingModeId::UpMode, 10, "20.007", 204, 22'047},
        RecordedDepthCase{"DownAfterAResetWithMillimetres", RecordingModeId::DownMode, 10, "20.007", 204,
                          22'047},
        RecordedDepthCase{"UpEveryFiveCentimetres", RecordingModeId::UpMode, 5, "20", 215, 22'150},
        RecordedDepthCase{"UpEveryTwentyCentimetres", RecordingModeId::UpMode, 20, "20", 204, 22'040}),
    [](const testing::TestParamInfo<RecordedDepthCase>& info) { return info.param.name; });

} // namespace
