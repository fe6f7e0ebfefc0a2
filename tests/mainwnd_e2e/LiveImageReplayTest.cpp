#include <QImage>
#include <QSlider>
#include <cmath>
#include <filesystem>

#include "MainWindowLinkFixture.h"
#include "app/BlockSnapshots.h"
#include "mainwnd/NewLogDriver.h"
#include "platform/FileChooserRecorder.h"
#include "platform/WindowHandles.h"
#include "resources/Menus.h"
#include "resources/ProbeControlIds.h"
#include "resources/RecordingModeIds.h"
#include "settings/SettingsGlobals.h"
#include "stream/ReplayPlayer.h"
#include "stream/RunFileReader.h"
#include "support/ConditionWait.h"
#include "ui/RenderCheck.h"
#include "ui/depthlog/DrawerKWBCtrl.h"

namespace {

// A Down run recorded through the main window's new-log chain against the
// emulated logger, then opened and played back by the same window: what the
// live image drew is what the replay draws.
class LiveImageReplayTest : public PoweredSondeTest
{
protected:
    // Returns once every sample the receive thread handed over before the call
    // has been drawn: calls to the GUI thread run in the order they were posted.
    void DrainHandOvers(CZEV_Dlg& window)
    {
        bool reached = false;
        ASSERT_TRUE(PostToWindow(window.GetSafeHwnd(), [&reached] { reached = true; }));
        ASSERT_TRUE(WaitFor([&] { return reached && window.drawer->refreshTimer == 0; }));
    }

    std::int64_t RecordsIn(const std::string& run)
    {
        RunFileReader reader;
        EXPECT_TRUE(reader.Open(run));
        return reader.Walk().records;
    }

    CPowerDlg& Bar() { return *dynamic_cast<CPowerDlg*>(window_->power); }

    void MoveSliderTo(int position)
    {
        auto* slider = qobject_cast<QSlider*>(Bar().GetDlgItem(ProbeControlId::PlayerSpeed));
        ASSERT_NE(slider, nullptr);
        while (slider->value() != position) {
            slider->triggerAction(slider->value() < position ? QAbstractSlider::SliderSingleStepAdd
                                                             : QAbstractSlider::SliderSingleStepSub);
        }
    }

    FileChooserRecorder choosers_;
};

TEST_F(LiveImageReplayTest, TheLiveImageOfARunIsItsReplayPixelForPixel)
{
    CPowerDlg& bar = ConnectedBar();
    CZEV_Dlg& window = *window_;
    {
        const BlocksLock lock;
        UpdateParams([](AcquisitionParams& block) {
            block.depthInterval = 10;
            block.traceLength = 1;
            block.vScale = 100; // five rows a step, a label every metre
            block.gammaIsAverage = 0;
            block.setDepth = 7.0;
        });
    }
    g_settings.scopeMaximumLevel = 1; // logarithmic: both beds within the colour table
    window.usb.SendCmd2();
    auto winchDepth = reinterpret_cast<decltype(&::EmuGetWinchDepth)>(dlsym(emu.module, "EmuGetWinchDepth"));
    ASSERT_NE(winchDepth, nullptr);
    ASSERT_TRUE(WaitFor([&] { return std::abs(winchDepth() - 7.0) < 0.005; })) << winchDepth();
    PowerOn(bar);

    // The operator starts a new Down log with the winch at rest, then lowers
    // the sonde from the clean sand over the shale that begins at 8 m.
    std::filesystem::create_directories(Path("Data"));
    const std::string run = Path("Data/live.qvd");
    choosers_.Choose(run);
    {
        ModalDriver driver(RecordingModeId::DownMode, "Live company");
        window.OnCommand(MenuId::NewLog, 0);
        ASSERT_TRUE(driver.modeAnswered && driver.headerAnswered);
    }
    ASSERT_TRUE(theApp.pStateFlags->recording);
    ASSERT_EQ(boxes_->Count(), 0u) << boxes_->Last().text;
    ASSERT_TRUE(WaitFor([&] { return loggerMode() == RecModeDown; }));
    emu.SetClockRate(10.0);
    setWinchSpeed(18.0);
    ASSERT_TRUE(WaitFor([&] { return winchDepth() >= 9.2; })) << winchDepth();
    WaitForTheWinchToRest();
    DrainHandOvers(window);
    // Stop clears the displays.
    const QImage live = window.drawer->Image().Image().copy();
    const QImage liveWindow = Rendered(*window.drawer);
    SaveRender(liveWindow, "live_image_of_the_run");
    bar.OnBnClickedStop();
    ASSERT_FALSE(theApp.pStateFlags->recording);
    const std::int64_t records = RecordsIn(run);
    EXPECT_GE(records, 18);

    // The sonde off, the operator opens the run and plays it through at the
    // fastest pace.
    PressPower(bar);
    ASSERT_TRUE(WaitFor([&] { return !theApp.link.powerChangePending && !theApp.link.sondePowered; }));
    choosers_.Choose(run);
    window.OnCommand(MenuId::Open, 0);
    ASSERT_EQ(boxes_->Count(), 0u) << boxes_->Last().text;
    ASSERT_TRUE(theApp.pStateFlags->replayMode);
    ASSERT_TRUE(WaitFor([&] { return window.Shown().replayed == 1; }));
    MoveSliderTo(ReplayPlayer::kSliderMax);
    Bar().OnBnClickedPlay();
    ASSERT_TRUE(WaitFor([&] {
        return theApp.pStateFlags->playerAtEnd.load() &&
               window.Shown().replayed == static_cast<std::uint64_t>(records) + 1;
    }));
    DrainHandOvers(window);
    const QImage replayWindow = Rendered(*window.drawer);
    SaveRender(replayWindow, "replay_image_of_the_run");

    EXPECT_TRUE(window.drawer->Image().Image() == live)
        << "image: " << Difference(window.drawer->Image().Image(), live);
    EXPECT_TRUE(replayWindow == liveWindow) << "window: " << Difference(replayWindow, liveWindow);
    Bar().OnBnClickedStop();
    EXPECT_TRUE(WaitFor([&] {
        const auto player = Bar().Player();
        return !player || player->HasEnded();
    }));
}

} // namespace
