/*
 * Drives the depth panel of a freshly opened main window and checks what its counters, labels,
 * combos and magnifier show, store or send. The tests write live values into the shared blocks,
 * call the panel's handlers directly, then read back widgets, snapshots or files. The panel also
 * refreshes itself on a tick, so a value that the tick could replace is either read straight after
 * it is put there or put again inside a wait. The link, session and player flags live in the
 * global application object, so they have to be reset between tests.
 */
#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QWindow>
#include <fstream>

#include "MainWindowFixture.h"
#include "app/AcquisitionTiming.h"
#include "app/BlockSnapshots.h"
#include "app/SharedBlocks.h"
#include "app/ZEV.h"
#include "platform/WindowPlacement.h"
#include "resources/DepthPanelIds.h"
#include "resources/RecordingModeIds.h"
#include "settings/Preferences.h"
#include "support/ConditionWait.h"
#include "ui/RenderCheck.h"
#include "ui/base/ColorStaticST.h"
#include "ui/base/GraphicCounterCtrl.h"
#include "ui/depthpanel/DephtDlg.h"
#include "ui/dialogs/RecordingModeDlg.h"

namespace {

constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
// The background of the serial label and the colour of the magnifier's depth while a run is
// replayed; the live label stands on kLightGrey.
constexpr COLORREF kPaleCyan = RGB(160, 255, 255);
constexpr COLORREF kLightGrey = RGB(201, 208, 211);

class DepthPanelTest : public MainWindowTest
{
protected:
    // The base fixture has to be set up before OpenWindow. A failed ASSERT here makes the test
    // framework skip the test body, so tests use `panel` without a null check. The panel must
    // really be visible, because a child widget of a hidden parent reports isVisible() as false,
    // which the combo checks would misread.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        window = &OpenWindow();
        panel = window->depthPanel;
        ASSERT_NE(panel, nullptr);
        panel->show();
        ASSERT_TRUE(WaitFor([&] { return panel->isVisible(); }));
    }
    // Puts back the global flags that the tests or Live() change, so that the next test starts
    // with no link, the depth less the sonde length, and no player.
    void TearDown() override
    {
        theApp.link.linkState = 0;
        theApp.session.depthReferenceRaw = false;
        theApp.pStateFlags->playerMode = false;
        MainWindowTest::TearDown();
    }

    // Data frames arrive (not status frames alone, which restart the count
    // average); the logger reports `mode` and the cable runs at `speed`.
    static void Live(int mode, double depth, double speed)
    {
        theApp.link.linkState = 17;
        UpdateReadback([&](LoggerReadback& rb) { rb.status = static_cast<std::uint8_t>(mode); });
        UpdateSample([&](SampleBlock& block) {
            block.depth = depth;
            block.speed = speed;
        });
    }
    // Computed from the current parameters, so call it after UpdateParams: a later change of depth
    // interval or mode may give another limit. The baud text is an output that is not needed here.
    static double MaxSpeed()
    {
        std::string baud;
        return ComputeAcquisitionTiming(SnapshotParams(), baud, true).maxSpeed;
    }
    QComboBox* Combo(int id) const { return qobject_cast<QComboBox*>(panel->GetDlgItem(id)); }
    // setCurrentIndex alone does not emit activated(), which Qt keeps for a user's choice, so it
    // is emitted by hand. A text that is not in the list gives index -1 and clears the selection,
    // and the checks after the call then fail.
    void Choose(int id, const QString& text) const
    {
        QComboBox* combo = Combo(id);
        combo->setCurrentIndex(combo->findText(text));
        emit combo->activated(combo->currentIndex()); // as the operator's choice
    }
    // Refreshes the counter before reading it, so the result does not depend on when the tick last
    // ran.
    std::string CountShown() const
    {
        panel->UpdateCountDisplay();
        return panel->countCounter->Text();
    }

    // The panel as it looks now, with the counters drawn at once rather
    // than on their timers, which the tick could overtake.
    QImage Picture() const
    {
        for (CGraphicCounterCtrl* counter : {panel->depthCounter, panel->speedCounter, panel->countCounter}) {
            counter->Draw();
        }
        return panel->grab().toImage();
    }

    // Both pointers are set in SetUp and only borrowed: the panel is taken from the window, and
    // the fixture deletes neither.
    CZEV_Dlg* window = nullptr;
    CDephtDlg* panel = nullptr;
};

// The colour follows the margin, the maximum speed less the absolute speed. The expected greens
// fit a straight fall from 255 at a margin of 1.5 to 0 at 0.5: a margin of 1.0 gives 127.5, cut to
// 127, and 1.2 gives 178.5, cut to 178. At 0.4 the counter is red and blinks.
TEST_F(DepthPanelTest, TheSpeedTurnsFromYellowThroughOrangeToABlinkingRed)
{
    UpdateParams([&](AcquisitionParams& block) {
        block.recordingMode = RecModeDown;
        block.depthInterval = 10;
    });
    const double max = MaxSpeed();
    // Keeps max - 1.6 and the other differences above zero, so that each row has the sign and the
    // direction it is written with.
    ASSERT_GT(max, 2.0);
    // The order matters: the row at max - 1.2 follows the blinking one, so it also proves that a
    // blink is switched off again. In time mode even a speed above the maximum stays yellow.
    const struct
    {
        int mode;
        double speed;
        COLORREF colour;
        bool blink;
    } cases[] = {
        {RecModeDown, max - 1.6, kYellow, false},
        {RecModeDown, -(max - 1.5), kYellow, false}, // the margin still shows yellow, either way
        {RecModeDown, max - 1.0, RGB(255, 127, 0), false},
        {RecModeUp, -(max - 1.0), RGB(255, 127, 0), false},
        {RecModeDown, max - 0.4, kRed, true},
        {RecModeDown, max - 1.2, RGB(255, 178, 0), false}, // falling back stops the blink
        {RecModeTime, max + 5.0, kYellow, false},
    };
    for (const auto& c : cases) {
        Live(c.mode, 12.0, c.speed);
        panel->PutDataOnScreen();
        EXPECT_EQ(panel->speedCounter->TextColor(), c.colour) << c.mode << " " << c.speed;
        EXPECT_EQ(panel->speedCounter->IsBlinking(), c.blink) << c.mode << " " << c.speed;
        EXPECT_EQ(panel->depthCounter->TextColor(), kYellow);
    }
    // The last row of the table left the counter yellow and steady, so the over-speed state is set
    // up again for the blink period and the picture.
    Live(RecModeDown, 12.0, max + 2.0);
    panel->PutDataOnScreen();
    EXPECT_EQ(panel->speedCounter->BlinkPeriod(), 500u);
    SaveRender(Picture(), "depth_panel_over_speed");
}

// The sonde length is in centimetres and the depth in metres: 15.5 less 300 cm is shown as 12.50,
// while the raw reference shows 15.50.
TEST_F(DepthPanelTest, TheDepthIsShownLessTheSondeLengthUnlessTheReferenceIsRaw)
{
    UpdateSondes([&](SondeTable& block) { block.sondeLength = 300; });
    // The tick may meanwhile see the link's own state: the values are put
    // on the counters again each time round.
    const auto shows = [&](bool raw, const std::string& text) {
        return WaitFor([&] {
            Live(RecModeDown, 15.5, 2.0);
            theApp.session.depthReferenceRaw = raw;
            panel->PutDataOnScreen();
            return panel->depthCounter->Text().find(text) != std::string::npos;
        });
    };
    EXPECT_TRUE(shows(false, "12.50")) << panel->depthCounter->Text();
    EXPECT_TRUE(shows(true, "15.50")) << panel->depthCounter->Text();
    theApp.session.depthReferenceRaw = false;
}

// With a filter of 3 the mean runs over at most three counts: 10, then (10+20)/2 = 15,
// (10+20+30)/3 = 20, and (20+30+40)/3 = 30 once the 10 has dropped out.
TEST_F(DepthPanelTest, TheCountRateIsTheMeanOfTheLastCounts)
{
    UpdateParams([&](AcquisitionParams& block) {
        block.gammaIsAverage = 1;
        block.gammaFilter = 3;
    });
    // Starts from an empty average; a count left from before would alter the first three means.
    panel->OnResetCountAverage();
    std::vector<std::string> shown;
    for (const int count : {10, 20, 30, 40}) {
        panel->AddCountSample(static_cast<std::uint16_t>(count));
        shown.push_back(CountShown());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"10", "15", "20", "30"}));
    EXPECT_DOUBLE_EQ(theApp.session.countRate.load(), 30.0);
    // Averaging off: the last count alone.
    UpdateParams([&](AcquisitionParams& block) { block.gammaIsAverage = 0; });
    // Were the mean still in use, 30, 40 and 7 would show about 26 instead of 7.
    panel->AddCountSample(7);
    EXPECT_EQ(CountShown(), "7");
    // A rate below 1 shows nothing.
    panel->AddCountSample(0);
    EXPECT_EQ(CountShown(), "");
}

// The two choices go to different files: the depth scale to the program's file, the count full
// scale to the configuration file. The entry 1/250 is stored as 200, so the text cannot be turned
// into the value by reading its number.
TEST_F(DepthPanelTest, ScaleAndFullScaleChoicesWriteTheirFiles)
{
    Choose(DepthPanelId::Scale, "1/250");
    EXPECT_EQ(SnapshotParams().vScale, 200);
    EXPECT_NE(ReadFile(Path("OvVr.cfg")).find("VScale=200"), std::string::npos);

    // The double click swaps the unit label for the combo in the same place of the dialog's state;
    // making a choice hides the combo again.
    panel->OnDoubleClick(DepthPanelId::CountRate);
    EXPECT_TRUE(Combo(DepthPanelId::FullScaleCombo)->isVisible());
    EXPECT_FALSE(panel->GetDlgItem(DepthPanelId::CountUnit)->isVisible());
    Choose(DepthPanelId::FullScaleCombo, "5000");
    EXPECT_EQ(SnapshotParams().gammaMax, 5000);
    EXPECT_FALSE(Combo(DepthPanelId::FullScaleCombo)->isVisible());
    EXPECT_NE(ReadFile(SnapshotPaths().configPath).find("GammaMax=5000"), std::string::npos);
    // The session's full scale is published by the panel's tick and not by the choice itself,
    // hence the wait before the button's text is read.
    ASSERT_TRUE(WaitFor([] { return theApp.session.countFullScale.load() == 5000; }));
    EXPECT_EQ(panel->GetDlgItemText(DepthPanelId::FullScaleButton), "5000");
}

TEST_F(DepthPanelTest, DuringAReplayTheScaleGoesIntoTheRunsHeaderFile)
{
    const std::string header = Path("run.hed");
    WriteFile(header, "[General]\r\nScale=100\r\n");
    UpdatePaths([&](PathSettings& paths) { paths.headerPath = header; });
    // Taken before the choice, so that the comparison at the end shows the program's file
    // untouched, byte for byte. In the header the key is Scale, not VScale.
    const std::string programFile = ReadFile(Path("OvVr.cfg"));
    theApp.pStateFlags->playerMode = true;
    Choose(DepthPanelId::Scale, "1/500");
    EXPECT_EQ(SnapshotParams().vScale, 500);
    EXPECT_NE(ReadFile(header).find("Scale=500"), std::string::npos) << ReadFile(header);
    EXPECT_EQ(ReadFile(Path("OvVr.cfg")), programFile);
}

// OnCommand is what reads the box and stores it, so each change of the check mark is followed by a
// call. Going on and then off shows that the 0 is written too, rather than the key being left at
// 1.
TEST_F(DepthPanelTest, BlackAndWhiteIsKeptInTheConfigurationFile)
{
    panel->CheckDlgButton(DepthPanelId::BlackAndWhite, 1);
    panel->OnCommand(DepthPanelId::BlackAndWhite, 0);
    EXPECT_TRUE(theApp.pStateFlags->blackAndWhite.load());
    EXPECT_NE(ReadFile(SnapshotPaths().configPath).find("BlackAndWhite=1"), std::string::npos);
    panel->CheckDlgButton(DepthPanelId::BlackAndWhite, 0);
    panel->OnCommand(DepthPanelId::BlackAndWhite, 0);
    EXPECT_FALSE(theApp.pStateFlags->blackAndWhite.load());
    EXPECT_NE(ReadFile(SnapshotPaths().configPath).find("BlackAndWhite=0"), std::string::npos);
}

// Zero and negative numbers both count as no serial number. The valid number stands between them,
// so the blink has to stop and then start again. In player mode the label is steady on pale cyan
// even without a number.
TEST_F(DepthPanelTest, TheSerialLabelBlinksWithoutASerialNumber)
{
    const struct
    {
        int serial;
        std::string text;
        bool blinking;
    } cases[] = {{0, "SN : -", true}, {1234, "SN: 1234", false}, {-5, "SN : -", true}};
    for (const auto& c : cases) {
        UpdateSondes([&](SondeTable& block) { block.serialNumber = c.serial; });
        panel->UpdateSerialNumber();
        EXPECT_EQ(panel->GetDlgItemText(DepthPanelId::SerialNumber), c.text);
        EXPECT_EQ(panel->serialLabel->IsBlinkTimerRunning(), c.blinking) << c.serial;
        EXPECT_EQ(panel->serialLabel->GetBkColor(), kLightGrey);
    }
    theApp.pStateFlags->playerMode = true;
    UpdateWellHeader([&](WellHeaderBlock& block) { block.SerialNumber = 0; });
    panel->UpdateSerialNumber();
    EXPECT_EQ(panel->GetDlgItemText(DepthPanelId::SerialNumber), "SN : -");
    EXPECT_FALSE(panel->serialLabel->IsBlinkTimerRunning());
    EXPECT_EQ(panel->serialLabel->GetBkColor(), kPaleCyan);
}

// A power change makes the label blink for a while; once that alert is over
// the serial number stands steady again, black on grey.
TEST_F(DepthPanelTest, TheSerialLabelStopsBlinkingWhenThePowerChangeAlertEnds)
{
    // A valid number gives a steady label first, so the blinking seen later can only come from the
    // power change.
    UpdateSondes([&](SondeTable& block) { block.serialNumber = 1234; });
    panel->UpdateSerialNumber();
    ASSERT_FALSE(panel->serialLabel->IsBlinkTimerRunning());
    theApp.link.sondePowered = true;
    theApp.link.powerChangePending = true;
    ASSERT_TRUE(WaitFor([&] { return panel->serialLabel->IsBlinkTimerRunning(); }));
    // The test ends the alert itself by clearing the flag; the panel has to notice that on a later
    // tick, without another call to UpdateSerialNumber.
    theApp.link.powerChangePending = false;
    EXPECT_TRUE(WaitFor([&] { return !panel->serialLabel->IsBlinkTimerRunning(); }));
    EXPECT_EQ(panel->GetDlgItemText(DepthPanelId::SerialNumber), "SN: 1234");
    EXPECT_EQ(panel->serialLabel->CtlColor().background, kLightGrey);
    EXPECT_EQ(panel->serialLabel->CtlColor().text, RGB(0, 0, 0));
    SaveRender(Picture(), "depth_panel_serial_after_power_change");
    theApp.link.sondePowered = false;
}

TEST_F(DepthPanelTest, TheMagnifierShowsAReplayOnlyWhileThePlayerRuns)
{
    CBigDepth& magnifier = panel->bigDepth;
    magnifier.ShowMagnifier();
    ASSERT_TRUE(WaitFor([&] { return magnifier.isVisible(); }));
    UpdateSample([&](SampleBlock& block) {
        block.depth = 42.25;
        block.speed = 0.0;
    });
    // The two flags are separate: replayMode stays set through the pause below, and clearing
    // playerRunning alone empties the depth.
    theApp.pStateFlags->replayMode = true;
    theApp.pStateFlags->playerRunning = true;
    magnifier.Refresh();
    ASSERT_TRUE(WaitFor([&] { return magnifier.depthCounter->Text().find("42.25") != std::string::npos; }));
    EXPECT_EQ(magnifier.depthCounter->TextColor(), kPaleCyan);
    EXPECT_EQ(magnifier.speedCounter->Text(), "");
    magnifier.depthCounter->Draw();
    magnifier.speedCounter->Draw();
    SaveRender(magnifier.grab().toImage(), "depth_magnifier_replay");
    theApp.pStateFlags->playerRunning = false; // paused
    magnifier.Refresh();
    ASSERT_TRUE(WaitFor([&] { return magnifier.depthCounter->Text().empty(); }));
    // The fixture's TearDown does not reset replayMode, so it is cleared here.
    theApp.pStateFlags->replayMode = false;
}

// The window manager keeps a window above the one that owns it: the
// magnifier is the main window's, so a click there leaves it in front; being
// modeless, it holds no other window.
TEST_F(DepthPanelTest, TheMagnifierIsAModelessWindowOfTheMainWindow)
{
    CBigDepth& magnifier = panel->bigDepth;
    // A widget has no windowHandle() until its native window exists, which showing it brings
    // about; without this the owner compared below could be null.
    window->show();
    magnifier.ShowMagnifier();
    ASSERT_TRUE(WaitFor([&] { return magnifier.isVisible(); }));
    EXPECT_TRUE(magnifier.isWindow());
    EXPECT_EQ(magnifier.parentWidget(), window);
    ASSERT_NE(magnifier.windowHandle(), nullptr);
    EXPECT_EQ(magnifier.windowHandle()->transientParent(), window->windowHandle());
    EXPECT_EQ(magnifier.windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(window->isEnabled());
}

// OnCommand opens a modal dialog and returns only when it closes, so the answer is queued
// beforehand and runs inside the dialog's loop. The chosen mode then has to reach the parameters,
// the link's direction, the command sent to the logger and the depth of the last log point, which
// takes the live depth of 7.5.
TEST_F(DepthPanelTest, TheModeButtonOpensTheDisplayVariantWhichTellsTheLogger)
{
    UpdateParams([&](AcquisitionParams& block) { block.recordingMode = RecModeStacking; });
    UpdateAcqState([&](AcquisitionState& block) { block.liveDepth = 7.5; });
    std::string group;
    // Starts as true, and `group` as empty, so the checks below fail if the dialog was never
    // reached.
    bool stackingEnabled = true;
    QTimer::singleShot(0, [&] {
        // Runs inside the dialog's own loop.
        WaitFor([] { return qobject_cast<CPRecordingMode*>(QApplication::activeModalWidget()); });
        auto* dialog = qobject_cast<CPRecordingMode*>(QApplication::activeModalWidget());
        if (!dialog) {
            return;
        }
        group = dialog->GetDlgItemText(RecordingModeId::Group);
        stackingEnabled = dialog->GetDlgItem(RecordingModeId::StackingMode)->isEnabled();
        SaveRender(dialog->grab().toImage(), "recording_mode_display_variant");
        dialog->CheckRadioButton(RecordingModeId::TimeMode, RecordingModeId::StackingMode,
                                 RecordingModeId::UpMode);
        dialog->OnOK();
    });
    {
        // An emptied buffer makes any later content proof of a new command. The inner block
        // releases the lock before the dialog opens.
        const BlocksLock lock;
        theApp.LastSent(lock).pCmd8Buffer = {};
    }
    panel->OnCommand(DepthPanelId::RecordingMode, 0);
    EXPECT_EQ(group, "Display Mode ...");
    EXPECT_FALSE(stackingEnabled);
    EXPECT_EQ(SnapshotParams().recordingMode, RecModeUp);
    EXPECT_FALSE(theApp.link.directionDown.load());
    EXPECT_FALSE(theApp.session.recModeDisplayVariant);
    EXPECT_NE(SnapshotLastSent().pCmd8Buffer, decltype(SentCommands::pCmd8Buffer){});
    EXPECT_DOUBLE_EQ(theApp.run.lastLogPointDepth.load(), 7.5);
}

TEST_F(DepthPanelTest, ThePanelRendersWithItsCountersAndPaletteStrip)
{
    UpdateSondes([&](SondeTable& block) { block.serialNumber = 4711; });
    // A filter of 1 makes the mean equal to the newest count, so 250 appears without earlier
    // counts pulling it down.
    UpdateParams([&](AcquisitionParams& block) {
        block.gammaIsAverage = 1;
        block.gammaFilter = 1;
    });
    panel->UpdateSerialNumber();
    Live(RecModeDown, 123.45, 3.0);
    panel->AddCountSample(250);
    ASSERT_TRUE(WaitFor([&] {
        return panel->depthCounter->Text().find("123.45") != std::string::npos &&
               panel->countCounter->Text() != "";
    }));
    // During the wait the link's own state may have replaced these values, so they are set again
    // just before the picture is taken.
    Live(RecModeDown, 123.45, 3.0);
    panel->PutDataOnScreen();
    panel->UpdateCountDisplay();
    const QImage picture = Picture();
    SaveRender(picture, "depth_panel");
    const QRect strip = panel->GetDlgItem(DepthPanelId::PaletteStrip)->geometry();
    // The strip runs from the table's lowest level to its highest.
    EXPECT_NE(picture.pixel(strip.left() + 3, strip.center().y()),
              picture.pixel(strip.right() - 3, strip.center().y()));
}

} // namespace

namespace {

// Follows the placement all the way: closing the magnifier records where it stands, Save writes
// the window states, and the file's bytes are decoded afresh rather than compared with what is in
// memory.
TEST_F(DepthPanelTest, TheMagnifiersPlaceReachesTheWindowStateFile)
{
    CBigDepth& magnifier = panel->bigDepth;
    magnifier.ShowMagnifier();
    ASSERT_TRUE(WaitFor([&] { return magnifier.isVisible(); }));
    const WindowPlacement centred = GetWindowPlacement(magnifier);
    magnifier.move(magnifier.pos() + QPoint(60, 25));
    // A move may take effect only after events are processed, and cancelling earlier could record
    // the old place.
    ASSERT_TRUE(WaitFor([&] { return GetWindowPlacement(magnifier).left == centred.left + 60; }));
    magnifier.OnCancel();
    window->prefs.Save();
    const std::string bytes = ReadFile(Path(kWindowStateFileName));
    ASSERT_FALSE(bytes.empty());
    const WindowStates read = DecodeWindowStates(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_EQ(read.depthMagnifier.left, centred.left + 60);
    EXPECT_EQ(read.depthMagnifier.top, centred.top + 25);
    EXPECT_GE(read.depthMagnifier.length, 1);
    EXPECT_LE(read.depthMagnifier.length, 999);
}

} // namespace

namespace {

// Starting from raw, two double clicks lead to false and back to true. The third comes in player
// mode and must leave true standing, which a toggle would have turned to false.
TEST_F(DepthPanelTest, TheDepthReferenceTogglesLiveButNotDuringAReplay)
{
    theApp.session.depthReferenceRaw = true;
    panel->OnDoubleClick(DepthPanelId::DepthReference);
    EXPECT_FALSE(theApp.session.depthReferenceRaw.load());
    panel->OnDoubleClick(DepthPanelId::DepthReference);
    EXPECT_TRUE(theApp.session.depthReferenceRaw.load());
    theApp.pStateFlags->playerMode = true;
    panel->OnDoubleClick(DepthPanelId::DepthReference);
    EXPECT_TRUE(theApp.session.depthReferenceRaw.load());
}

} // namespace
