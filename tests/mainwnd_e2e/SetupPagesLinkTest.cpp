/*
 * Edits the communication and acquisition setup pages as an operator would and follows each change
 * to the emulated logger and back. An edit is notified to the page, goes out as a command, and is
 * compared with the logger's echo while the page's verify timer runs. The tests cover both ends of
 * that loop: an echo that matches without a resend, and a logger that ignores the command until
 * the page gives up and warns. One test goes the other way and checks that the lamps follow the
 * status in the frames.
 */
#include <QWidget>
#include <cstring>

#include "SetupPagesLinkFixture.h"
#include "app/BlockSnapshots.h"
#include "link/LoggerCommands.h"
#include "platform/Controls.h"
#include "resources/AcquisitionPageIds.h"
#include "resources/CommPageIds.h"
#include "resources/IconIds.h"
#include "settings/Preferences.h"
#include "setup/PAcquisitionDlg.h"
#include "setup/PCommDlg.h"
#include "support/ConditionWait.h"
#include "ui/RenderCheck.h"

namespace {

// Makes the notification handler public, so that a test can report a field as left without moving
// the real focus.
class CommPage : public CPCommDlg
{
public:
    using CPCommDlg::OnControlNotify;
};

class AcquisitionPage : public CPAcquisitionDlg
{
public:
    using CPAcquisitionDlg::OnControlNotify;
};

TEST_F(SetupPagesLinkTest, AGainChangeReachesTheLoggerIsVerifiedAndSaved)
{
    CZEV_Dlg& window = StartStreaming();
    CommPage page;
    page.SetServices(window.SetupPageServices());
    ASSERT_TRUE(page.Create(host_.get()));
    page.show();
    // Cleared after the stream is up, so that the counts below hold only what the edit caused.
    emu.ClearCommandLog();

    page.SetDlgItemText(CommPageId::UpholeGain, "25");
    page.OnControlNotify(CommPageId::UpholeGain, EN_KILLFOCUS);
    ASSERT_TRUE(WaitFor([&] { return emu.CountCommands(0x03) >= 1; }));
    EXPECT_EQ(LastCommand(0x03), Bytes(BuildCmd3(SnapshotParams())));
    ASSERT_TRUE(WaitFor([] { return SnapshotReadback().upGainReadback == 25; }));
    // The timer stops once the page has accepted the echo; before that, a retry count of 0 would
    // prove nothing.
    ASSERT_TRUE(WaitFor([&] { return !page.IsTimerActive(CPCommDlg::kVerifyTimer); }));
    EXPECT_EQ(page.Retries(), 0);
    EXPECT_EQ(emu.CountCommands(0x03), 1) << "the echo matched at once";
    EXPECT_EQ(boxes_->Count(), 0u);
    EXPECT_NE(ReadFile(Path(kSondeTableFileName)).find("UpGain=25"), std::string::npos);

    page.ShowReadback();
    EXPECT_EQ(page.GetDlgItemText(CommPageId::BaudReadback), "31250");
    SaveRender(host_->grab().toImage(), "comm_page_linked");
}

TEST_F(SetupPagesLinkTest, AGainTheLoggerIgnoresIsResentSixTimesThenWarnedOnce)
{
    CZEV_Dlg& window = StartStreaming();
    CommPage page;
    page.SetServices(window.SetupPageServices());
    ASSERT_TRUE(page.Create(host_.get()));
    // Set only after the stream runs, so that connecting is undisturbed. From here the gain
    // command has no effect and the echo keeps its old value.
    emu.SetIgnoreCommand(0x03, 1);
    emu.ClearCommandLog();
    // Kept for the warning text, which quotes the value read back. If it were already 31, the echo
    // would match and no resend would follow.
    const int echoed = SnapshotReadback().upGainReadback;
    ASSERT_NE(echoed, 31);

    page.SetDlgItemText(CommPageId::UpholeGain, "31");
    page.OnControlNotify(CommPageId::UpholeGain, EN_KILLFOCUS);
    ASSERT_TRUE(WaitFor([&] { return boxes_->Count() >= 1; }, std::chrono::seconds(60)));
    // One send and six resends.
    EXPECT_EQ(emu.CountCommands(0x03), 7);
    ASSERT_EQ(boxes_->Count(), 1u);
    EXPECT_EQ(boxes_->Last().text,
              "UPHOLE RECEIVER GAIN\nWarning consigne error\n Send:31  Read back:" + std::to_string(echoed));
    EXPECT_FALSE(page.IsTimerActive(CPCommDlg::kVerifyTimer));
    // The typed gain is saved even though the logger never confirmed it.
    EXPECT_NE(ReadFile(Path(kSondeTableFileName)).find("UpGain=31"), std::string::npos);
}

TEST_F(SetupPagesLinkTest, TheLedsFollowTheFrameStatusTheLoggerSends)
{
    StartStreaming();
    CommPage page;
    ASSERT_TRUE(page.Create(host_.get()));
    page.show();
    using namespace CommPageId;
    ASSERT_TRUE(WaitFor([&] { return page.LedIcon(UpholeValidLed) == IconId::GreenLamp; }));
    emu.SetFrameStatus(0x13);
    // Only this LED is waited for; the other two must have changed by the time it does.
    ASSERT_TRUE(WaitFor([&] { return page.LedIcon(NoResponseLed) == IconId::RedLed; }));
    EXPECT_EQ(page.LedIcon(ParameterUpdateLed), IconId::YellowLed);
    EXPECT_EQ(page.LedIcon(UpholeValidLed), IconId::GreyLamp);
    SaveRender(host_->grab().toImage(), "comm_page_errors");
    // Against 0x13 this clears bits 1 and 4 and keeps bit 0, which puts out both error LEDs and
    // lights the valid lamp again.
    emu.SetFrameStatus(0x01);
    ASSERT_TRUE(WaitFor([&] { return page.LedIcon(UpholeValidLed) == IconId::GreenLamp; }));
    EXPECT_EQ(page.LedIcon(NoResponseLed), IconId::UnlitRedLed);
    EXPECT_EQ(page.LedIcon(ParameterUpdateLed), IconId::UnlitYellowLed);
}

TEST_F(SetupPagesLinkTest, ATraceLengthChangeReachesTheLoggerIsVerifiedAndSaved)
{
    CZEV_Dlg& window = StartStreaming();
    AcquisitionPage page;
    page.SetServices(window.SetupPageServices());
    ASSERT_TRUE(page.Create(host_.get()));
    page.show();
    emu.ClearCommandLog();

    // The index counts from zero, so 1 is the second entry, which is echoed and saved as mode 2.
    // The selection is set first because the handler called next has to find it in place.
    CComboBox(page.GetDlgItem(AcquisitionPageId::TraceLength)).SetCurSel(1);
    page.OnControlNotify(AcquisitionPageId::TraceLength, CBN_SELCHANGE);
    ASSERT_TRUE(WaitFor([&] { return emu.CountCommands(0x08) >= 1; }));
    const std::vector<std::uint8_t> expected = Bytes(SnapshotLastSent().pCmd8Buffer);
    EXPECT_EQ(LastCommand(0x08), expected);
    ASSERT_TRUE(WaitFor([] { return SnapshotReadback().spectrumMode == 2; }));
    ASSERT_TRUE(WaitFor([&] { return !page.IsTimerActive(CPAcquisitionDlg::kVerifyTimer); }));
    EXPECT_EQ(page.Retries(), 0);
    EXPECT_EQ(emu.CountCommands(0x08), 1);
    EXPECT_EQ(boxes_->Count(), 0u);
    EXPECT_NE(ReadFile(Path(kConfigFileName)).find("ZEVModus=2"), std::string::npos);
    // The field shows "-" until a count time has been read back, so the picture waits for it.
    ASSERT_TRUE(WaitFor([&] { return page.GetDlgItemText(AcquisitionPageId::CountTimeReadback) != "-"; }));
    SaveRender(host_->grab().toImage(), "acquisition_page_linked");
}

TEST_F(SetupPagesLinkTest, ATraceLengthTheLoggerIgnoresIsResentTenTimesThenWarnedOnce)
{
    CZEV_Dlg& window = StartStreaming();
    AcquisitionPage page;
    page.SetServices(window.SetupPageServices());
    ASSERT_TRUE(page.Create(host_.get()));
    emu.SetIgnoreCommand(0x08, 1);
    emu.ClearCommandLog();

    CComboBox(page.GetDlgItem(AcquisitionPageId::TraceLength)).SetCurSel(1);
    page.OnControlNotify(AcquisitionPageId::TraceLength, CBN_SELCHANGE);
    // The warning comes only after all the resends have run out, hence the long limit.
    ASSERT_TRUE(WaitFor([&] { return boxes_->Count() >= 1; }, std::chrono::seconds(90)));
    // One send and ten resends.
    EXPECT_EQ(emu.CountCommands(0x08), 11);
    ASSERT_EQ(boxes_->Count(), 1u);
    EXPECT_EQ(boxes_->Last().text, "Warning consign error.\n Trace lenght ");
    EXPECT_NE(ReadFile(Path(kConfigFileName)).find("ZEVModus=2"), std::string::npos);
}

} // namespace
