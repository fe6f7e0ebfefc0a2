/*
 * Drives the acquisition setup page from both ends: selections go in through its combo boxes,
 * logger frames through the shared read-back block. Results are read from the parameter block, the
 * recorded services, the message boxes and the page's own controls. SetUp stores known parameters
 * before the page exists, and each test then calls Open. The echo tests call Linked before Choose,
 * then alternate FrameArrives with a hand-made timer tick, so the number of frames and ticks is
 * exact.
 */
#include "SetupPageFixture.h"
#include "platform/Controls.h"
#include "resources/AcquisitionPageIds.h"
#include "setup/PAcquisitionDlg.h"
#include "setup/PCommDlg.h"
#include "ui/RenderCheck.h"

namespace {

using namespace AcquisitionPageId;

// The using-declarations let the tests call both handlers directly, so a selection or a timer tick
// needs no waiting.
class TestableAcquisitionPage : public CPAcquisitionDlg
{
public:
    using CPAcquisitionDlg::OnControlNotify;
    using CPAcquisitionDlg::OnTimer;
};

class AcquisitionPageTest : public SetupPageTest
{
protected:
    void SetUp() override
    {
        SetupPageTest::SetUp();
        // 1500 is shown as one second and 30 matches no entry of the depth list, which gives the
        // opening test a rounded and an unlisted value.
        UpdateParams([](AcquisitionParams& p) {
            p.timeInterval = 1500;
            p.depthInterval = 30;
            p.traceLength = 1;
            p.recordingMode = RecModeTime;
        });
        // The callbacks point into services_, a base class member, which outlives page because
        // derived members are destroyed first.
        page.SetServices(services_.Services());
    }
    void Open()
    {
        ASSERT_TRUE(page.Create(host_.get()));
        page.show();
    }
    void Choose(int comboId, int index)
    {
        // The notification is made by hand. Tests that expect one save per Choose rely on
        // SetCurSel not causing a second one.
        CComboBox(page.GetDlgItem(comboId)).SetCurSel(index);
        page.OnControlNotify(comboId, CBN_SELCHANGE);
    }

    // Not a heap object: the base TearDown takes it out of host_ first, since a Qt parent deletes
    // its children.
    TestableAcquisitionPage page;
};

TEST_F(AcquisitionPageTest, OpensOnTheConfiguredIntervalsOrNoneWhenNotListed)
{
    Open();
    EXPECT_EQ(g_published.hwndAcquisitionPage.load(), page.GetSafeHwnd());
    CComboBox time(page.GetDlgItem(TimeSampling));
    EXPECT_EQ(time.GetLBText(time.GetCurSel()), " 1 Sec") << "1500 ms reads as 1 s";
    EXPECT_EQ(CComboBox(page.GetDlgItem(DepthSampling)).GetCurSel(), -1);
    // The trace length list starts at 1, so index 0 means length 1 and index 1 means length 2.
    EXPECT_EQ(CComboBox(page.GetDlgItem(TraceLength)).GetCurSel(), 0);
    EXPECT_FALSE(page.IsDlgItemVisible(HiddenSet));
    page.OnCommand(Notify::AcquiredSample, 0);
    SaveRender(host_->grab().toImage(), "acquisition_page");
}

// One selection made under a recording mode; `sent` tells whether command 0x08 must go out at
// once.
struct SamplingCase
{
    int recordingMode;
    int combo;
    int index;
    bool sent;
};

class AcquisitionSampling : public AcquisitionPageTest, public testing::WithParamInterface<SamplingCase>
{
};

TEST_P(AcquisitionSampling, AChangeIsSavedAndSentOnlyForTheModeInUse)
{
    const SamplingCase c = GetParam();
    UpdateParams([&](AcquisitionParams& params) { params.recordingMode = c.recordingMode; });
    Open();
    Linked(true);
    Choose(c.combo, c.index);
    EXPECT_EQ(services_.Count(0x08), c.sent ? 1 : 0);
    EXPECT_EQ(services_.saves, 1);
    EXPECT_EQ(services_.resets, 1);
    EXPECT_TRUE(page.IsTimerActive(CPAcquisitionDlg::kVerifyTimer)) << "the check runs in any case";
}

// Time sampling counts as in use under RecModeTime and depth sampling under RecModeDown, while
// trace length is sent in both modes tried.
INSTANTIATE_TEST_SUITE_P(Modes, AcquisitionSampling,
                         testing::Values(SamplingCase{RecModeTime, TimeSampling, 1, true},
                                         SamplingCase{RecModeUp, TimeSampling, 1, false},
                                         SamplingCase{RecModeDown, DepthSampling, 2, true},
                                         SamplingCase{RecModeTime, DepthSampling, 2, false},
                                         SamplingCase{RecModeTime, TraceLength, 1, true},
                                         SamplingCase{RecModeUp, TraceLength, 1, true}));

TEST_F(AcquisitionPageTest, TheChosenValuesAreStored)
{
    Open();
    // The page stores the value behind the list entry, not the index: time entry 1 gives 2000,
    // depth entry 3 gives 100. The depth is stored although the mode is RecModeTime.
    Choose(TimeSampling, 1);
    Choose(DepthSampling, 3);
    Choose(TraceLength, 1);
    const AcquisitionParams params = SnapshotParams();
    EXPECT_EQ(params.timeInterval, 2000);
    EXPECT_EQ(params.depthInterval, 100);
    EXPECT_EQ(params.traceLength, 2);
}

TEST_F(AcquisitionPageTest, WithoutPowerAChangeIsSavedButNotSent)
{
    Open();
    // The link state is 255 as in the powered tests, so power alone accounts for the missing
    // command and check timer.
    Linked(false);
    Choose(TraceLength, 1);
    EXPECT_TRUE(services_.sent.empty());
    EXPECT_EQ(services_.saves, 1);
    EXPECT_EQ(services_.resets, 1);
    EXPECT_FALSE(page.IsTimerActive(CPAcquisitionDlg::kVerifyTimer));
}

TEST_F(AcquisitionPageTest, ATraceLengthNeverEchoedIsResentTenTimesThenWarnedOnce)
{
    Open();
    Linked(true);
    Choose(TraceLength, 1);
    // Each pass brings a new frame that still reports 1 while 2 was chosen, so each tick resends
    // until the tenth retry is spent. The limit of 30 only ends the loop should the timer never
    // stop.
    for (int i = 0; i < 30 && page.IsTimerActive(CPAcquisitionDlg::kVerifyTimer); ++i) {
        FrameArrives(true, 20, 30, 1);
        page.OnTimer(CPAcquisitionDlg::kVerifyTimer);
    }
    EXPECT_EQ(services_.Count(0x08), 1 + 10);
    ASSERT_EQ(boxes_->Count(), 1u);
    EXPECT_EQ(boxes_->Last().text, "Warning consign error.\n Trace lenght ");
    // The warning does not roll the choice back.
    EXPECT_EQ(SnapshotParams().traceLength, 2);
}

TEST_F(AcquisitionPageTest, AFrameDecodedBeforeTheChangeIsNoEchoAndAPendingCommandIsAwaited)
{
    // Counted before the change, so the check must not take this frame for an answer, neither as
    // an echo nor as a mismatch.
    FrameArrives(true, 20, 30, 1);
    Open();
    Linked(true);
    Choose(TraceLength, 1);
    // A non-zero length stands for a command still waiting to go out; the tick must leave the
    // check pending.
    theApp.link.txLength = 8;
    page.OnTimer(CPAcquisitionDlg::kVerifyTimer);
    theApp.link.txLength = 0;
    page.OnTimer(CPAcquisitionDlg::kVerifyTimer);
    EXPECT_EQ(services_.Count(0x08), 1) << "no spectrum since the change";
    // Mode 2 is the echo of the chosen length, so this tick ends the check without a resend.
    FrameArrives(true, 20, 30, 2);
    page.OnTimer(CPAcquisitionDlg::kVerifyTimer);
    EXPECT_EQ(services_.Count(0x08), 1);
    EXPECT_EQ(page.Retries(), 0);
    EXPECT_FALSE(page.IsTimerActive(CPAcquisitionDlg::kVerifyTimer));
}

// Both pages wait for news of spectrum frames: the read-back display of the
// one must not hide a frame from the other's check.
TEST_F(AcquisitionPageTest, TheCommunicationPagesReadBackLeavesTheSpectrumFrameForTheCheck)
{
    Open();
    // A local, so it leaves host_ at the end of the test body, before TearDown walks the children.
    CPCommDlg comm;
    ASSERT_TRUE(comm.Create(host_.get()));
    Linked(true);
    Choose(TraceLength, 1);
    FrameArrives(true, 20, 30, 1);
    // The display must read the frame before the check does. If reading used up the news, the tick
    // below would find no frame and send nothing.
    comm.ShowReadback();
    page.OnTimer(CPAcquisitionDlg::kVerifyTimer);
    EXPECT_EQ(services_.Count(0x08), 2) << "the check saw the frame and resent";
    EXPECT_EQ(page.Retries(), 1);
}

struct ReadbackCase
{
    std::uint8_t status;
    std::int32_t pulses;
    std::int32_t circumference; // 0.1 mm
    std::uint16_t interval;
    const char* shown;
};

class AcquisitionReadback : public AcquisitionPageTest, public testing::WithParamInterface<ReadbackCase>
{
};

TEST_P(AcquisitionReadback, ShowsTheCountTimeAndTheLoggersInterval)
{
    const ReadbackCase c = GetParam();
    theApp.link.maxCountsPerCm = 250;
    // One lock spans both updates, so nobody else who takes it can see the new parameters beside
    // the old read-back.
    WithBlocks([&] {
        UpdateParams([&](AcquisitionParams& block) {
            block.pulsResolution = c.pulses;
            block.pulleysCircumference = c.circumference;
        });
        UpdateReadback([&](LoggerReadback& rb) {
            rb.status = c.status;
            rb.intervalReadback = c.interval;
            rb.countTimeMs = 998;
        });
    });
    Open();
    page.OnCommand(Notify::AcquiredSample, 0);
    EXPECT_EQ(page.GetDlgItemText(CountTimeReadback), "998");
    EXPECT_EQ(page.GetDlgItemText(DepthReadback), c.shown);
}

// 5000 pulses over 5000 x 0.1 mm = 50 cm make 100 per cm, and an interval of 20 then shows as 10;
// 1000 pulses make 20 per cm and it stays 20. 0x0114 shows as 20, its low byte 0x14. Status 12
// shows no interval.
INSTANTIATE_TEST_SUITE_P(Modes, AcquisitionReadback,
                         testing::Values(ReadbackCase{11, 5000, 5000, 20, "10"},
                                         ReadbackCase{10, 1000, 5000, 20, "20"},
                                         ReadbackCase{11, 1000, 5000, 0x0114, "20"},
                                         ReadbackCase{12, 1000, 5000, 20, "-"}));

TEST_F(AcquisitionPageTest, AReplayedSampleAndAResetShowTheirColours)
{
    Open();
    page.OnCommand(Notify::ReplayedSample, 0);
    QImage shown = page.GetDlgItem(CountTimeReadback)->grab().toImage();
    // The pixel near the corner gives the field's background.
    EXPECT_EQ(QColor(shown.pixel(2, 2)), QColor(160, 255, 255));
    EXPECT_EQ(page.GetDlgItemText(DepthReadback), "-");
    // Replay mode is left before the reset, which then has to bring back yellow and clear the old
    // count.
    theApp.pStateFlags->playerMode = false;
    page.OnCommand(Notify::ResetDisplays, 0);
    shown = page.GetDlgItem(CountTimeReadback)->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(2, 2)), QColor(255, 255, 0));
    EXPECT_EQ(page.GetDlgItemText(CountTimeReadback), "-");
}

} // namespace
