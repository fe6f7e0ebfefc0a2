/*
 * Works the communication page through its fields, arrows and two timers, and checks what is
 * shown, stored, saved, sent and lit. A value is committed when its field loses the focus or a
 * scroll ends; it then passes the number and range checks on its way to the parameters, the
 * current sonde's record and a command. The echo check compares later data frames with the stored
 * values, and resends or warns. The LED tests feed a status byte through the shared acquisition
 * state instead. SetUp already opens the page, so tests that change parameters afterwards must
 * refresh it.
 */
#include <QApplication>

#include "SetupPageFixture.h"
#include "platform/Controls.h"
#include "resources/CommPageIds.h"
#include "resources/IconIds.h"
#include "setup/PCommDlg.h"
#include "ui/RenderCheck.h"

namespace {

using namespace CommPageId;

// Makes the protected entry points callable, so that focus changes, scroll steps and ticks happen
// exactly when a test says so.
class TestableCommPage : public CPCommDlg
{
public:
    using CPCommDlg::OnControlNotify;
    using CPCommDlg::OnTimer;
    using CPCommDlg::OnVScroll;
};

class CommPageTest : public SetupPageTest
{
protected:
    void SetUp() override
    {
        SetupPageTest::SetUp();
        UpdateParams([](AcquisitionParams& p) {
            // Gain and drives differ from one another, so a value shown in the wrong field is
            // noticed.
            p.upGain = 20;
            p.downholeDrive = 30;
            p.upholeDrive = 40;
            p.upBaudDivisor = 20;
            // Slot 2 rather than 0, so that a write to the first record instead of the current one
            // would fail the entry tests.
            UpdateSondes([&](SondeTable& block) { block.currentIndex = 2; });
        });
        page.SetServices(services_.Services());
        // Created last, because the opening test expects the values stored above to be on display
        // without a refresh.
        ASSERT_TRUE(page.Create(host_.get()));
        page.show();
    }
    // Types `text` into the field and leaves it.
    void Enter(int id, const std::string& text)
    {
        page.SetDlgItemText(id, text);
        page.OnControlNotify(id, EN_KILLFOCUS);
    }
    void Tick(std::uint8_t frameStatus)
    {
        // The status has to be in the shared state before the tick, which reads it from there.
        UpdateAcqState([&](AcquisitionState& state) { state.frameStatus = frameStatus; });
        page.OnTimer(CPCommDlg::kLedTimer);
    }

    TestableCommPage page;
};

TEST_F(CommPageTest, ShowsTheLinkValuesAndItsLedsUnlit)
{
    EXPECT_EQ(g_published.hwndCommPage.load(), page.GetSafeHwnd());
    EXPECT_EQ(page.GetDlgItemText(UpholeGain), "20");
    EXPECT_EQ(page.GetDlgItemText(DownholeDrive), "30");
    EXPECT_EQ(page.GetDlgItemText(UpholeDrive), "40");
    // This maximum belongs to the baud rate of divisor 20, as the refusal text for the uphole
    // drive also says.
    EXPECT_EQ(page.GetDlgItemText(UpholeDriveMax), "Max : 60");
    EXPECT_EQ(page.GetDlgItemText(SpeedLabel), "&Communication Speed");
    EXPECT_EQ(CComboBox(page.GetDlgItem(Speed)).GetCurSel(), 0);
    EXPECT_FALSE(page.IsDlgItemEnabled(Speed));
    EXPECT_EQ(page.LedIcon(UpholeValidLed), IconId::GreyLamp);
    EXPECT_EQ(page.LedIcon(ParameterUpdateLed), IconId::UnlitYellowLed);
    EXPECT_EQ(page.LedIcon(NoResponseLed), IconId::UnlitRedLed);
    EXPECT_EQ(page.LedIcon(DownholeValidLed), IconId::UnlitRedLed);
    // Lights some LEDs for the picture only; the checks above needed them unlit.
    Tick(0x13);
    SaveRender(host_->grab().toImage(), "comm_page");
}

// A typed text and its outcome. `shownAfter` is separate from `typed` because a refused gain stays
// in its field while a refused drive goes back to the stored value. `command` is not looked at for
// refusals.
struct EntryCase
{
    int field;
    const char* typed;
    const char* message; // empty: accepted
    const char* shownAfter;
    std::uint8_t command;
};

class CommPageEntries : public CommPageTest, public testing::WithParamInterface<EntryCase>
{
};

TEST_P(CommPageEntries, AreCheckedStoredSavedAndSentOrRefused)
{
    const EntryCase c = GetParam();
    Enter(c.field, c.typed);
    const AcquisitionParams params = SnapshotParams();
    const SondeRecord sonde = SnapshotSondes().records[2];
    EXPECT_EQ(page.GetDlgItemText(c.field), c.shownAfter);
    // An empty message marks an accepted entry, so testing the first character picks the branch.
    if (*c.message) {
        ASSERT_EQ(boxes_->Count(), 1u);
        EXPECT_EQ(boxes_->Last().text, c.message);
        EXPECT_TRUE(services_.sent.empty());
        EXPECT_EQ(services_.saves, 0);
        // A refusal must leave all three parameters at their SetUp values, not just the one typed.
        EXPECT_EQ(params.upGain, 20);
        EXPECT_EQ(params.downholeDrive, 30);
        EXPECT_EQ(params.upholeDrive, 40);
        return;
    }
    EXPECT_EQ(boxes_->Count(), 0u);
    // Comparing the whole list proves that one command went out and no other beside it.
    EXPECT_EQ(services_.sent, std::vector<std::uint8_t>{c.command});
    EXPECT_EQ(services_.saves, 1);
    // Reached by accepted rows only, whose text is a plain number; std::stoi would read "4x" as 4
    // without complaint.
    const int value = std::stoi(c.typed);
    // The last branch stands for UpholeDrive, so a new field in the table needs its own branch
    // here and below.
    const int stored = c.field == UpholeGain      ? params.upGain
                       : c.field == DownholeDrive ? params.downholeDrive
                                                  : params.upholeDrive;
    const int inSonde = c.field == UpholeGain      ? sonde.UpGain
                        : c.field == DownholeDrive ? sonde.DownholeComDataDrv
                                                   : sonde.UpholePulseWidth;
    EXPECT_EQ(stored, value);
    EXPECT_EQ(inSonde, value) << "the current sonde keeps its link values";
    EXPECT_TRUE(page.IsTimerActive(CPCommDlg::kVerifyTimer));
}

// Rows sit on a bound or one step past it: 0 to 40 for the gain, 5 to 60 for the drives. Gain and
// downhole drive share command 0x03, while the uphole drive has 0x0A.
INSTANTIATE_TEST_SUITE_P(
    Fields, CommPageEntries,
    testing::Values(EntryCase{UpholeGain, "0", "", "0", 0x03}, EntryCase{UpholeGain, "40", "", "40", 0x03},
                    EntryCase{UpholeGain, "41", "Bad entered value", "41", 0},
                    EntryCase{UpholeGain, "4x", "Please enter a number.", "4x", 0},
                    EntryCase{DownholeDrive, "5", "", "5", 0x03},
                    EntryCase{DownholeDrive, "60", "", "60", 0x03},
                    EntryCase{DownholeDrive, "4", "Bad DownHole entered value !!!\nMin:5 Max:60", "30", 0},
                    EntryCase{DownholeDrive, "61", "Bad DownHole entered value !!!\nMin:5 Max:60", "30", 0},
                    EntryCase{UpholeDrive, "60", "", "60", 0x0A}, EntryCase{UpholeDrive, "5", "", "5", 0x0A},
                    EntryCase{UpholeDrive, "61", "Bad Uphole entered value\nMin:5 Max:60 for this Baudrate.",
                              "40", 0}));

TEST_F(CommPageTest, ArrowsStopAtTheBoundsAndTheEndOfAScrollCommitsThroughTheChecks)
{
    // Setting the text commits nothing by itself; the page reads it as the starting point of the
    // arrow step.
    page.SetDlgItemText(DownholeDrive, "60");
    page.OnVScroll(SB_LINEUP, DownholeDriveArrows, DownholeDriveArrows);
    EXPECT_EQ(page.GetDlgItemText(DownholeDrive), "60");
    page.SetDlgItemText(DownholeDrive, "5");
    page.OnVScroll(SB_LINEDOWN, DownholeDriveArrows, DownholeDriveArrows);
    EXPECT_EQ(page.GetDlgItemText(DownholeDrive), "5");
    page.SetDlgItemText(UpholeGain, "0");
    page.OnVScroll(SB_LINEDOWN, UpholeGainArrows, UpholeGainArrows);
    EXPECT_EQ(page.GetDlgItemText(UpholeGain), "0");
    // From 0 the step gives 1, and only the end of the scroll stores it. The single 0x03 below
    // shows that the line steps send nothing.
    page.OnVScroll(SB_LINEUP, UpholeGainArrows, UpholeGainArrows);
    page.OnVScroll(SB_ENDSCROLL, UpholeGainArrows, UpholeGainArrows);
    EXPECT_EQ(SnapshotParams().upGain, 1);
    EXPECT_EQ(services_.sent, std::vector<std::uint8_t>{0x03});

    // A typed gain beyond the bound is only lowered by one: it is refused.
    page.SetDlgItemText(UpholeGain, "50");
    // 50 becomes 49, still above 40, so the commit is refused and the stored gain keeps its 1.
    page.OnVScroll(SB_LINEDOWN, UpholeGainArrows, UpholeGainArrows);
    page.OnVScroll(SB_ENDSCROLL, UpholeGainArrows, UpholeGainArrows);
    EXPECT_EQ(boxes_->Last().text, "Bad entered value");
    EXPECT_EQ(SnapshotParams().upGain, 1);

    // The field still holds the 40 from SetUp, so one step down commits 39.
    page.OnVScroll(SB_LINEDOWN, UpholeDriveArrows, UpholeDriveArrows);
    page.OnVScroll(SB_ENDSCROLL, UpholeDriveArrows, UpholeDriveArrows);
    EXPECT_EQ(SnapshotParams().upholeDrive, 39);
    EXPECT_EQ(services_.sent.back(), 0x0A);
}

// --- the LEDs ---

TEST_F(CommPageTest, AnErrorFrameLightsItsLedsAndTheyGoOutOnTheFourthTickAfter)
{
    Tick(0x01);
    EXPECT_EQ(page.LedIcon(UpholeValidLed), IconId::GreenLamp);
    // 0x13 is 0x10 + 0x02 + 0x01. Bit 0x02 lights the no-response LED and 0x10 the parameter
    // update LED; 0x01 alone would light the valid lamp, but an error keeps it grey.
    Tick(0x13);
    EXPECT_EQ(page.LedIcon(NoResponseLed), IconId::RedLed);
    EXPECT_EQ(page.LedIcon(ParameterUpdateLed), IconId::YellowLed);
    EXPECT_EQ(page.LedIcon(UpholeValidLed), IconId::GreyLamp);
    // Good frames do not clear an error at once: for three ticks the red LED stays on and the
    // valid lamp stays grey.
    for (int tick = 1; tick <= 3; ++tick) {
        Tick(0x01);
        EXPECT_EQ(page.LedIcon(NoResponseLed), IconId::RedLed) << tick;
        EXPECT_EQ(page.LedIcon(UpholeValidLed), IconId::GreyLamp) << tick;
    }
    // The fourth tick only puts the error LEDs out; the valid lamp has to wait for the fifth.
    Tick(0x01);
    EXPECT_EQ(page.LedIcon(NoResponseLed), IconId::UnlitRedLed);
    EXPECT_EQ(page.LedIcon(ParameterUpdateLed), IconId::UnlitYellowLed);
    EXPECT_EQ(page.LedIcon(UpholeValidLed), IconId::GreyLamp);
    Tick(0x01);
    EXPECT_EQ(page.LedIcon(UpholeValidLed), IconId::GreenLamp);
    EXPECT_EQ(page.LedIcon(InternalResponseLed), IconId::UnlitRedLed);
}

// The LEDs only move while the page shows, so their 64 ms timer does not
// wake the program while the Logger Setup window is closed.
TEST_F(CommPageTest, TheLedTimerRunsOnlyWhileThePageShows)
{
    EXPECT_TRUE(page.IsTimerActive(CPCommDlg::kLedTimer));
    // Hiding the host hides the page as its child, which is how the page sees its window close.
    host_->hide();
    EXPECT_FALSE(page.IsTimerActive(CPCommDlg::kLedTimer));
    // A tick that was already due while the page hid changes nothing.
    Tick(0x02);
    EXPECT_EQ(page.LedIcon(NoResponseLed), IconId::UnlitRedLed);
    host_->show();
    EXPECT_TRUE(page.IsTimerActive(CPCommDlg::kLedTimer));
    Tick(0x02);
    EXPECT_EQ(page.LedIcon(NoResponseLed), IconId::RedLed);
}

TEST_F(CommPageTest, AStatusFrameTurnsTheErrorLedsGreyAndTheNextTickLightsThoseStillSet)
{
    // 0x0C is 0x08 + 0x04, the checksum error and the internal response bits.
    Tick(0x0C);
    EXPECT_EQ(page.LedIcon(InternalResponseLed), IconId::RedLed);
    EXPECT_EQ(page.LedIcon(ChecksumErrorLed), IconId::RedLed);
    // Written without a tick, so that the notification below is the only thing that can change the
    // LEDs.
    UpdateAcqState([](AcquisitionState& state) { state.frameStatus = 0x08; });
    // Both LEDs go out although 0x08 is still set; relighting it is left to the next tick.
    page.OnCommand(Notify::StatusFrame, 0);
    EXPECT_EQ(page.LedIcon(InternalResponseLed), IconId::UnlitRedLed);
    EXPECT_EQ(page.LedIcon(ChecksumErrorLed), IconId::UnlitRedLed);
    page.OnTimer(CPCommDlg::kLedTimer);
    EXPECT_EQ(page.LedIcon(ChecksumErrorLed), IconId::RedLed);
    EXPECT_EQ(page.LedIcon(InternalResponseLed), IconId::UnlitRedLed);
}

TEST_F(CommPageTest, TheDownholeLedFollowsEachSpectrumFrame)
{
    // The first element has to spell out std::pair, because the list's type is deduced from it.
    for (auto [state, icon] :
         {std::pair{0, IconId::GreenLamp}, {1, IconId::RedLed}, {-1, IconId::UnlitRedLed}}) {
        theApp.run.downholeDataState = state;
        page.OnCommand(Notify::SpectrumFrame, 0);
        EXPECT_EQ(page.LedIcon(DownholeValidLed), icon) << state;
    }
}

// --- read-back ---

TEST_F(CommPageTest, TheReadBackShowsTheSpectrumFramesBaudAndDriveWhilePowered)
{
    // Without power there is no value to show, only a dash.
    page.ShowReadback();
    EXPECT_EQ(page.GetDlgItemText(BaudReadback), "-");
    Linked(true);
    // The two texts are 625000 / divisor: 625000 / 20 = 31250 and 625000 / 4 = 156250. Divisor 11
    // has no text, so the field is left empty.
    for (auto [divisor, text] : {std::pair{20, "31250"}, {4, "156250"}, {11, ""}}) {
        WithBlocks([&] {
            UpdateReadback([&](LoggerReadback& rb) {
                rb.baudDivisorReadback = static_cast<std::uint8_t>(divisor);
                rb.upDriveReadback = 33;
                // The counter marks a new frame; without the step the display could take the block
                // for the frame it has already shown.
                ++rb.spectrumFrameSeq;
            });
        });
        page.ShowReadback();
        EXPECT_EQ(page.GetDlgItemText(BaudReadback), text) << divisor;
        EXPECT_EQ(page.GetDlgItemText(UpholeDriveReadback), "33");
    }
}

TEST_F(CommPageTest, WhileAReplayPlaysTheFieldsAreDisabledAndTheReadBackTurnsCyan)
{
    theApp.pStateFlags->playerRunning = true;
    // Refreshes the page after the flag changed, since it was opened with no replay running.
    page.UpdateFromParameters();
    page.ShowReadback();
    for (int id : {UpholeGain, DownholeDrive, UpholeDrive, UpholeGainArrows}) {
        EXPECT_FALSE(page.IsDlgItemEnabled(id)) << id;
    }
    const QImage shown = page.GetDlgItem(BaudReadback)->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(2, 2)), QColor(0, 255, 255));
    // theApp is shared by the tests, so the flag must not stay set.
    theApp.pStateFlags->playerRunning = false;
}

// --- the echo check ---

TEST_F(CommPageTest, WithoutDataFramesTheCheckPollsAndNeverWarns)
{
    Linked(true);
    Enter(UpholeGain, "25");
    // Twenty ticks are well past the six retries of the next test, so a tick without a frame costs
    // no retry.
    for (int i = 0; i < 20; ++i) {
        page.OnTimer(CPCommDlg::kVerifyTimer);
    }
    EXPECT_EQ(services_.Count(0x03), 1);
    EXPECT_EQ(boxes_->Count(), 0u);
    EXPECT_TRUE(page.IsTimerActive(CPCommDlg::kVerifyTimer));
}

TEST_F(CommPageTest, AnEchoThatNeverMatchesIsResentSixTimesThenWarnedOnce)
{
    Linked(true);
    Enter(UpholeGain, "25");
    Enter(DownholeDrive, "35");
    // The frames echo the drive of 35 but a gain of 20 instead of 25, so one wrong value is enough
    // to resend. Depth and spectrum frames alternate, and both count as answers. The expected
    // total is one command per entry plus six retries.
    for (int i = 0; i < 20 && page.IsTimerActive(CPCommDlg::kVerifyTimer); ++i) {
        FrameArrives(i % 2 == 0, 20, 35);
        page.OnTimer(CPCommDlg::kVerifyTimer);
    }
    EXPECT_EQ(services_.Count(0x03), 2 + 6);
    ASSERT_EQ(boxes_->Count(), 1u);
    EXPECT_EQ(boxes_->Last().text, "UPHOLE RECEIVER GAIN\nWarning consigne error\n Send:25  Read back:20");
    EXPECT_EQ(SnapshotParams().upGain, 25) << "the value stays stored";
}

TEST_F(CommPageTest, AMatchingEchoEndsTheCheck)
{
    Linked(true);
    Enter(UpholeGain, "25");
    // The drive of 30 is the SetUp value, so only the gain disagrees and causes the one resend.
    FrameArrives(false, 20, 30);
    page.OnTimer(CPCommDlg::kVerifyTimer);
    EXPECT_EQ(page.Retries(), 1);
    FrameArrives(false, 25, 30);
    page.OnTimer(CPCommDlg::kVerifyTimer);
    // Success also resets the retry count, so the next change starts with its full number of
    // attempts.
    EXPECT_EQ(page.Retries(), 0);
    EXPECT_FALSE(page.IsTimerActive(CPCommDlg::kVerifyTimer));
    EXPECT_EQ(services_.Count(0x03), 2);
}

} // namespace
