/*
 * Exercises the winch page inside a real main window: typed entries, arrow scrolling and the echo
 * check that follows an accepted entry. OpenPage builds the page from the window's preferences and
 * USB link, and the cases then call its handlers directly. Accepted values land in the shared
 * acquisition parameters, which SnapshotParams reads. A helper plays the logger by writing
 * matching status frames into the shared readback.
 */
#include "SetupPageFixture.h"
#include "link/LoggerCommands.h"
#include "resources/WinchPageIds.h"
#include "setup/PWinchDlg.h"
#include "setup/PropertyLoggerDlg.h"
#include "setup/WinchChecks.h"
#include "support/ConditionWait.h"

namespace {

// Brings the two handlers into public reach, so the cases can send notifications without real
// focus changes or mouse input.
class WinchPage : public CPWinchDlg
{
public:
    using CPWinchDlg::CPWinchDlg;
    using CPWinchDlg::OnControlNotify;
    using CPWinchDlg::OnVScroll;
};

class WinchPageTest : public SetupPageTest
{
protected:
    WinchPage& OpenPage()
    {
        CZEV_Dlg& window = OpenWindow();
        page_ = std::make_unique<WinchPage>(window.loggerSetup->Prefs(), window.usb);
        EXPECT_TRUE(page_->Create(host_.get()));
        // The values go into the page's controls, so loading comes after Create.
        page_->LoadValues();
        return *page_;
    }
    // A status frame echoing the stored settings, whose news another reader
    // (the power handshake) takes at once.
    static void EchoingStatusFrameTakenByAnotherReader()
    {
        const AcquisitionParams params = SnapshotParams();
        UpdateReadback([&](LoggerReadback& rb) {
            // Cable type sits at bit 4 and direction at bit 5: type 1 with the direction set gives
            // 0x30.
            rb.status = static_cast<std::uint8_t>(params.cableType * 16 + (params.pulleyDir ? 0x20 : 0));
            rb.echoWordReadback = static_cast<std::uint16_t>(params.echoWord);
            rb.echoScaleReadback = static_cast<std::uint16_t>(params.encoderScale);
            // The sequence number advances while newFrame is cleared, so the page can notice the
            // frame only by its number.
            ++rb.statusFrameSeq;
            rb.newFrame = 0;
        });
    }

    std::unique_ptr<WinchPage> page_;
};

TEST_F(WinchPageTest, AFrameAnotherReaderTookStillEndsTheEchoCheck)
{
    WinchPage& page = OpenPage();
    page.SetDlgItemText(WinchPageId::Resolution, "1200");
    page.OnControlNotify(WinchPageId::Resolution, EN_KILLFOCUS);
    ASSERT_TRUE(page.Verifying());
    // The frame helper copies the stored echo word, so frames are held back until that word is the
    // one the check expects.
    ASSERT_TRUE(WaitFor([] { return SnapshotParams().echoWord == kEchoWord; }));
    // A fresh frame is put in on each try until the page ends its check. Zero retries below show
    // that no resend was needed.
    EXPECT_TRUE(WaitFor([&] {
        EchoingStatusFrameTakenByAnotherReader();
        return !page.Verifying();
    }));
    EXPECT_EQ(page.VerifyRetries(), 0u);
    EXPECT_EQ(boxes_->Count(), 0u);
}

// The arrows keep the field in its range; the end of the scroll is an entry
// like any other, so a wheel the logger cannot count with is never stored.
TEST_F(WinchPageTest, ArrowsStopAtTheBoundsAndTheEndOfAScrollGoesThroughTheChecks)
{
    using namespace WinchPageId;
    WinchPage& page = OpenPage();
    page.SetDlgItemText(Resolution, "10000");
    // 10000 is the upper bound, so the arrow leaves the text alone.
    page.OnVScroll(SB_LINEUP, ResolutionArrows, ResolutionArrows);
    EXPECT_EQ(page.GetDlgItemText(Resolution), "10000");
    // With the wheel at 500.0 mm, 10000 pulses give K = 800, above the limit of 510. The field
    // returns to the stored 1000 and no verification starts.
    page.OnVScroll(SB_ENDSCROLL, ResolutionArrows, ResolutionArrows);
    ASSERT_EQ(boxes_->Count(), 1u);
    EXPECT_EQ(boxes_->Last().text, "Bad wheel/encoder combination");
    EXPECT_EQ(page.GetDlgItemText(Resolution), "1000");
    EXPECT_EQ(SnapshotParams().pulsResolution, 1000);
    EXPECT_FALSE(page.Verifying());

    page.SetDlgItemText(Circumference, "250.0");
    page.OnVScroll(SB_LINEDOWN, CircumferenceArrows, CircumferenceArrows);
    EXPECT_EQ(page.GetDlgItemText(Circumference), "250.0");
    // One step up makes 250.1 mm, stored as 2501 tenths. With 1000 pulses K is about 160, so the
    // entry passes and the box count stays at one.
    page.OnVScroll(SB_LINEUP, CircumferenceArrows, CircumferenceArrows);
    page.OnVScroll(SB_ENDSCROLL, CircumferenceArrows, CircumferenceArrows);
    EXPECT_EQ(boxes_->Count(), 1u);
    EXPECT_EQ(SnapshotParams().pulleysCircumference, 2501);
    EXPECT_TRUE(page.Verifying());
}

TEST_F(WinchPageTest, AnUnreadableFieldChangesNothing)
{
    using namespace WinchPageId;
    WinchPage& page = OpenPage();
    const AcquisitionParams before = SnapshotParams();
    // Both texts begin with digits, but a readable start such as 12 or 5 must not be taken as the
    // entry.
    page.SetDlgItemText(Resolution, "12x0");
    page.OnControlNotify(Resolution, EN_KILLFOCUS);
    page.SetDlgItemText(Circumference, "5oo");
    page.OnControlNotify(Circumference, EN_KILLFOCUS);
    EXPECT_EQ(page.GetDlgItemText(Resolution), "1000");
    EXPECT_EQ(page.GetDlgItemText(Circumference), "500.0");
    EXPECT_EQ(SnapshotParams().pulsResolution, before.pulsResolution);
    EXPECT_EQ(SnapshotParams().pulleysCircumference, before.pulleysCircumference);
    EXPECT_FALSE(page.Verifying());
}

} // namespace
