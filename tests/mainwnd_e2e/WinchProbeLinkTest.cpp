/*
 * Enters wheels on the winch page and voltages on the probe page and checks what the emulated
 * logger receives, what it echoes, and what is saved. A wheel is a pair, pulses per turn and
 * circumference, from which one scale is derived and sent in command 0x01; a pair that cannot be
 * used must leave logger, settings and file as they were. A voltage travels in command 0x01 while
 * the sonde is off and in command 0x08 while it is powered. Each test connects first, opens its
 * page, clears the command log and only then edits, so that the log shows the effect of the edit.
 */
#include "SetupPagesLinkFixture.h"
#include "link/LoggerCommands.h"
#include "resources/ProbePageIds.h"
#include "resources/WinchPageIds.h"
#include "settings/Preferences.h"
#include "setup/PProbeDlg.h"
#include "setup/PWinchDlg.h"
#include "setup/PropertyLoggerDlg.h"
#include "support/ConditionWait.h"
#include "ui/RenderCheck.h"

namespace {

// Opens the page's handlers to the tests, which call them directly in place of real focus changes,
// button clicks and arrow presses.
class WinchPage : public CPWinchDlg
{
public:
    using CPWinchDlg::CPWinchDlg;
    using CPWinchDlg::OnCommand;
    using CPWinchDlg::OnControlNotify;
    using CPWinchDlg::OnVScroll;
};

class ProbePage : public CPProbeDlg
{
public:
    using CPProbeDlg::CPProbeDlg;
    using CPProbeDlg::OnControlNotify;
};

constexpr const char* kWinchWarning = "Warning consigne error, ACK puley -Mode error";

// Extends the setup page fixture with a winch page that can be opened again within one test, and
// with helpers that turn wheels and command 0x01 into comparable values.
class WinchProbeLinkTest : public SetupPagesLinkTest
{
protected:
    // Replaces the page by a new one filled from the current settings. A reference from an earlier
    // call is dangling afterwards.
    WinchPage& OpenWinchPage(CZEV_Dlg& window)
    {
        // The old page is deleted only after its successor has been built, so it is taken out of
        // the host first.
        if (winch_) {
            winch_->setParent(nullptr);
        }
        winch_ = std::make_unique<WinchPage>(window.loggerSetup->Prefs(), window.usb);
        EXPECT_TRUE(winch_->Create(host_.get()));
        winch_->LoadValues();
        winch_->show();
        return *winch_;
    }
    // Types a wheel into both fields and leaves each.
    void EnterWheel(const char* pulses, const char* millimetres)
    {
        using namespace WinchPageId;
        // The circumference is left first, so the page checks it together with the old pulses
        // before the new pulses arrive. Callers therefore wait for the final scale and not just
        // for any command.
        winch_->SetDlgItemText(Circumference, millimetres);
        winch_->OnControlNotify(Circumference, EN_KILLFOCUS);
        winch_->SetDlgItemText(Resolution, pulses);
        winch_->OnControlNotify(Resolution, EN_KILLFOCUS);
    }
    // The scale of the last command 0x01 the logger received, -1 for none.
    int LastSentScale() const
    {
        const std::vector<std::uint8_t> sent = LastCommand(0x01);
        // The scale is sent low byte first: 24576 is 0x6000, so byte 4 is 0x00 and byte 5 is 0x60.
        // A command shorter than six bytes counts as none.
        return sent.size() >= 6 ? sent[4] | (sent[5] << 8) : -1;
    }
    // Writes tenths of a millimetre as the page shows them: 2499 becomes "249.9", 10000 becomes
    // "1000.0". Meant for values that are not negative.
    static std::string Millimetres(int tenths)
    {
        return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
    }
    // Built from the settings at the time of the call, so it matches a sent command only once the
    // edit has been stored.
    static Cmd1 ExpectedCmd1()
    {
        return BuildCmd1(SnapshotParams(), SnapshotSondes(), theApp.link.maxCountsPerCm);
    }

    // Destroyed with the fixture, after TearDown has detached the page from the host; otherwise
    // both the host and this pointer would delete it.
    std::unique_ptr<WinchPage> winch_;
};

TEST_F(WinchProbeLinkTest, AWheelChangeReachesTheLoggerIsVerifiedAndSaved)
{
    CZEV_Dlg& window = Connect();
    WinchPage& page = OpenWinchPage(window);
    emu.ClearCommandLog();

    EnterWheel("1200", "500.0");
    // 1200 pulses on 50 cm are 24 per cm, and 24 * 1024 = 24576.
    ASSERT_TRUE(WaitFor([&] { return LastSentScale() == 24576; }));
    EXPECT_EQ(LastCommand(0x01), Bytes(ExpectedCmd1()));
    EXPECT_EQ(SnapshotParams().encoderScale, 24576);
    ASSERT_TRUE(WaitFor([] { return SnapshotReadback().echoScaleReadback == 24576; }));
    ASSERT_TRUE(WaitFor([&] { return !page.Verifying(); }));
    EXPECT_EQ(page.VerifyRetries(), 0u);
    EXPECT_EQ(boxes_->Count(), 0u);
    const std::string config = ReadFile(Path(kConfigFileName));
    EXPECT_NE(config.find("PulsResolution=1200"), std::string::npos);
    // The file holds tenths of a millimetre, so 500.0 is saved as 5000.
    EXPECT_NE(config.find("PulleysCircumference=5000"), std::string::npos);
    SaveRender(host_->grab().toImage(), "winch_page_linked");
}

// The highest wheel the logger counts with: the page, command 0x01 and the
// echo check agree on it, and on the refusal of one pulse more.
TEST_F(WinchProbeLinkTest, TheWheelAtTheUpperBoundIsSentAndEchoedAndOnePulseMoreIsRefused)
{
    CZEV_Dlg& window = Connect();
    WinchPage& page = OpenWinchPage(window);
    // 3212 pulses on 25.2 cm are 127.46 per cm, or 509.8 counts at four per pulse. Times 1024 that
    // is 130519 pulses, and half of it, cut to a whole number, is 65259. With 3213 pulses the
    // counts reach 510, which is refused.
    EnterWheel("3212", "252.0");
    // Half the scale above 250 counts per cm.
    ASSERT_TRUE(WaitFor([&] { return LastSentScale() == 65259; }));
    ASSERT_TRUE(WaitFor([&] { return !page.Verifying(); }));
    EXPECT_EQ(page.VerifyRetries(), 0u);
    EXPECT_EQ(boxes_->Count(), 0u);

    emu.ClearCommandLog();
    page.SetDlgItemText(WinchPageId::Resolution, "3213");
    page.OnControlNotify(WinchPageId::Resolution, EN_KILLFOCUS);
    ASSERT_EQ(boxes_->Count(), 1u);
    EXPECT_EQ(boxes_->Last().text, "Bad wheel/encoder combination");
    // The refused field goes back to the stored value.
    EXPECT_EQ(page.GetDlgItemText(WinchPageId::Resolution), "3212");
    EXPECT_EQ(SnapshotParams().pulsResolution, 3212);
    // A status frame or two later, still nothing new went to the logger.
    const std::uint32_t seen = SnapshotReadback().statusFrameSeq;
    ASSERT_TRUE(WaitFor([&] { return SnapshotReadback().statusFrameSeq >= seen + 2; }));
    EXPECT_EQ(emu.CountCommands(0x01), 0);
}

// Every path that enters a wheel checks the pair as the page shows it, both
// fields as typed: a pair the logger can count with goes out and is saved as
// typed, a refused one sends and saves nothing, whichever field it came by.
TEST_F(WinchProbeLinkTest, EveryPathSendsAndSavesTheWheelAsTypedOrNothing)
{
    using namespace WinchPageId;
    // The ways an operator can commit a wheel. They share one loop body, so each has to meet the
    // same expectations.
    enum class Way
    {
        LeaveResolution,
        LeaveCircumference,
        EnterInResolution,
        EnterInCircumference,
        Set,
        SetClickedFromResolution,
        ResolutionArrow,
        CircumferenceArrow,
    };
    const struct
    {
        Way way;
        const char* name;
    } ways[] = {
        {Way::LeaveResolution, "leaving the resolution"},
        {Way::LeaveCircumference, "leaving the circumference"},
        {Way::EnterInResolution, "Enter in the resolution"},
        {Way::EnterInCircumference, "Enter in the circumference"},
        {Way::Set, "&Set"},
        // The click takes the focus from the field first.
        {Way::SetClickedFromResolution, "&Set clicked from the resolution"},
        {Way::ResolutionArrow, "resolution arrow up"},
        {Way::CircumferenceArrow, "circumference arrow up"},
    };
    // One wheel to store beforehand, one to type, and the outcome. Both stored wheels are usable,
    // so a refusal always has a valid pair to return to.
    const struct
    {
        int storedPulses, storedTenths;
        int pulses, tenths; // typed
        int scaleSent;      // as the logger gets it; 0: refused
        // The text of the box for a refused pair, null for one that is sent.
        const char* message;
    } pairs[] = {
        {1200, 5000, 8000, 10000, 40960, nullptr},                      // K 320, half the scale
        {8000, 10000, 10000, 2500, 0, "Bad wheel/encoder combination"}, // K 1600
        {8000, 10000, 3213, 2520, 0, "Bad wheel/encoder combination"},  // K 510
        {8000, 10000, 3212, 2520, 65259, nullptr},                      // K 509.8
        {8000, 10000, 1000, 2499, 0, "Bad entered value.\nMin 250 - Max 1500"},
    };
    CZEV_Dlg& window = Connect();
    CPreferences& prefs = window.loggerSetup->Prefs();
    for (const auto& pair : pairs) {
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(way.name) + ", " + std::to_string(pair.pulses) + " on " +
                         std::to_string(pair.tenths));
            {
                // The four values are set under one lock, so that the link never sees new pulses
                // with an old scale. The block ends the lock before the file is written.
                const BlocksLock lock;
                AcquisitionParams& params = theApp.Params(lock);
                params.pulsResolution = pair.storedPulses;
                params.pulleysCircumference = pair.storedTenths;
                params.encoderScale = EncoderScaleFor(pair.storedPulses, pair.storedTenths);
                params.countsPerCm = CountsPerCmFor(params.encoderScale);
            }
            // Brings the file in line with the stored wheel before the page opens, so that the
            // text read next is a true baseline for the refused pairs.
            prefs.SaveParameters();
            const std::string configBefore = ReadFile(Path(kConfigFileName));
            WinchPage& page = OpenWinchPage(window);
            // Boxes add up over all the passes, so the checks below compare with this count and
            // not with zero.
            const std::size_t boxesBefore = boxes_->Count();
            emu.ClearCommandLog();

            // An arrow moves its field from one step below onto the typed value.
            const std::string pulses = std::to_string(pair.pulses);
            // OnOK is not told which field Enter was pressed in, so the focus is placed
            // beforehand.
            if (way.way == Way::EnterInResolution || way.way == Way::EnterInCircumference) {
                page.GotoDlgCtrl(way.way == Way::EnterInResolution ? Resolution : Circumference);
            }
            // For 3212 the resolution arrow starts from 3211, and for 252.0 the circumference
            // arrow starts from 251.9. The starting value is only displayed and must not be sent
            // or saved.
            page.SetDlgItemText(Resolution,
                                way.way == Way::ResolutionArrow ? std::to_string(pair.pulses - 1) : pulses);
            page.SetDlgItemText(
                Circumference,
                Millimetres(way.way == Way::CircumferenceArrow ? pair.tenths - 1 : pair.tenths));
            switch (way.way) {
            case Way::LeaveResolution:
                page.OnControlNotify(Resolution, EN_KILLFOCUS);
                break;
            case Way::LeaveCircumference:
                page.OnControlNotify(Circumference, EN_KILLFOCUS);
                break;
            case Way::EnterInResolution:
            case Way::EnterInCircumference:
                page.OnOK();
                break;
            case Way::Set:
                page.OnCommand(Set, 0);
                break;
            // After a refusal the second call finds the stored wheel back in the fields. It must
            // then neither warn again nor send that wheel, although "&Set" on an untouched page
            // does send it.
            case Way::SetClickedFromResolution:
                page.OnControlNotify(Resolution, EN_KILLFOCUS);
                page.OnCommand(Set, 0);
                break;
            case Way::ResolutionArrow:
                // The first call moves the value by one step; the second ends the scrolling, as
                // releasing the arrow does.
                page.OnVScroll(SB_LINEUP, ResolutionArrows, ResolutionArrows);
                page.OnVScroll(SB_ENDSCROLL, ResolutionArrows, ResolutionArrows);
                break;
            case Way::CircumferenceArrow:
                page.OnVScroll(SB_LINEUP, CircumferenceArrows, CircumferenceArrows);
                page.OnVScroll(SB_ENDSCROLL, CircumferenceArrows, CircumferenceArrows);
                break;
            }

            if (pair.scaleSent != 0) {
                // Sent since the log was cleared: the logger may echo this
                // wheel already from the way before.
                const bool sent = WaitFor([&] { return LastSentScale() == pair.scaleSent; });
                EXPECT_TRUE(sent);
                // Without the command the checks below would only run into their time limits, so
                // the loop goes on with the next way.
                if (!sent) {
                    continue;
                }
                ASSERT_TRUE(WaitFor([&] { return SnapshotReadback().echoScaleReadback == pair.scaleSent; }));
                EXPECT_EQ(boxes_->Count(), boxesBefore);
                // No other wheel went out before or after it.
                for (const EmuCommandRecord& c : emu.Commands()) {
                    // Compared in full and not by scale alone, so a command sent with half of the
                    // new pair would show up here.
                    if (c.length > 0 && c.bytes[0] == 0x01) {
                        EXPECT_EQ(std::vector<std::uint8_t>(c.bytes, c.bytes + c.length),
                                  Bytes(ExpectedCmd1()));
                    }
                }
                EXPECT_EQ(SnapshotParams().pulsResolution, pair.pulses);
                EXPECT_EQ(SnapshotParams().pulleysCircumference, pair.tenths);
                ASSERT_TRUE(WaitFor([&] {
                    const std::string config = ReadFile(Path(kConfigFileName));
                    // The line end is part of the search because "PulsResolution=1000" alone would
                    // also be found in "PulsResolution=10000". The search is repeated since the
                    // save may come after the send.
                    return config.find("PulsResolution=" + pulses + "\r") != std::string::npos &&
                           config.find("PulleysCircumference=" + std::to_string(pair.tenths) + "\r") !=
                               std::string::npos;
                }));
            } else {
                // Exactly one box, even for the ways that make two calls to the page.
                EXPECT_EQ(boxes_->Count(), boxesBefore + 1);
                EXPECT_EQ(boxes_->Last().text, pair.message);
                EXPECT_EQ(page.GetDlgItemText(Resolution), std::to_string(pair.storedPulses));
                EXPECT_EQ(page.GetDlgItemText(Circumference), Millimetres(pair.storedTenths));
                // Two status frames later, past the deferred send and save.
                const std::uint32_t seen = SnapshotReadback().statusFrameSeq;
                ASSERT_TRUE(WaitFor([&] { return SnapshotReadback().statusFrameSeq >= seen + 2; }));
                EXPECT_EQ(emu.CountCommands(0x01), 0);
                // The whole file is compared, so a refused wheel may not change any other setting
                // either.
                EXPECT_EQ(ReadFile(Path(kConfigFileName)), configBefore);
                EXPECT_EQ(SnapshotParams().pulsResolution, pair.storedPulses);
                EXPECT_EQ(SnapshotParams().pulleysCircumference, pair.storedTenths);
            }
        }
    }
}

// "&Set" with nothing changed sends the stored wheel again, as an operator
// does after the logger box was switched off and on.
TEST_F(WinchProbeLinkTest, SetWithTheWheelUnchangedSendsItAgain)
{
    CZEV_Dlg& window = Connect();
    WinchPage& page = OpenWinchPage(window);
    emu.ClearCommandLog();
    // No field was edited, so this command can come only from the button or from the link itself.
    page.OnCommand(WinchPageId::Set, 0);
    ASSERT_TRUE(WaitFor([&] { return emu.CountCommands(0x01) >= 1; }));
    EXPECT_EQ(LastCommand(0x01), Bytes(ExpectedCmd1()));
    EXPECT_EQ(boxes_->Count(), 0u);
}

TEST_F(WinchProbeLinkTest, AWheelTheLoggerIgnoresIsResentFiveTimesThenWarnedOnce)
{
    CZEV_Dlg& window = Connect();
    WinchPage& page = OpenWinchPage(window);
    emu.SetIgnoreCommand(0x01, 1);
    emu.ClearCommandLog();

    // 22 pulses per cm, a pair the page accepts, so only the missing echo can bring up a box.
    EnterWheel("1100", "500.0");
    ASSERT_TRUE(WaitFor([&] { return boxes_->Count() >= 1; }, std::chrono::seconds(60)));
    ASSERT_EQ(boxes_->Count(), 1u);
    EXPECT_EQ(boxes_->Last().text, kWinchWarning);
    // Giving up ends the check and sets the retry count back to 0.
    EXPECT_FALSE(page.Verifying());
    EXPECT_EQ(page.VerifyRetries(), 0u);
    // One send and five resends by the page, besides those of the status
    // decoder for each status frame whose echo differs.
    EXPECT_GE(emu.CountCommands(0x01), 6);
    // As typed, although the logger never took it over.
    EXPECT_NE(ReadFile(Path(kConfigFileName)).find("PulsResolution=1100"), std::string::npos);
}

TEST_F(WinchProbeLinkTest, AVoltageChangeReachesTheLoggerAndTheSondeTable)
{
    CZEV_Dlg& window = Connect();
    ProbePage page(window.loggerSetup->Prefs(), window.usb);
    ASSERT_TRUE(page.Create(host_.get()));
    page.UpdateVoltage();
    page.show();
    emu.ClearCommandLog();

    page.SetDlgItemText(ProbePageId::Voltage, "95");
    page.OnControlNotify(ProbePageId::Voltage, EN_KILLFOCUS);
    // A command 0x01 of the connection may still be on its way before it.
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<std::uint8_t> sent = LastCommand(0x01);
        // Byte 6 carries the voltage, so a command needs at least seven bytes to be looked at.
        return sent.size() >= 7 && sent[6] == 95;
    }));
    EXPECT_EQ(LastCommand(0x01),
              Bytes(BuildCmd1(SnapshotParams(), SnapshotSondes(), theApp.link.maxCountsPerCm)));
    ASSERT_TRUE(WaitFor([] { return SnapshotReadback().voltageReadback == 95; }));
    // The voltage belongs to the sonde and is saved in the sonde table, unlike the wheel, which
    // goes to the configuration file.
    EXPECT_NE(ReadFile(Path(kSondeTableFileName)).find("Voltage=95"), std::string::npos);
    EXPECT_EQ(boxes_->Count(), 0u);
    SaveRender(host_->grab().toImage(), "probe_page_linked");
}

TEST_F(WinchProbeLinkTest, AVoltageChangeWhilePoweredGoesAsCommand8)
{
    // Streaming also switches the sonde on, and that decides which command takes the voltage.
    CZEV_Dlg& window = StartStreaming();
    ProbePage page(window.loggerSetup->Prefs(), window.usb);
    ASSERT_TRUE(page.Create(host_.get()));
    page.UpdateVoltage();
    emu.ClearCommandLog();

    page.SetDlgItemText(ProbePageId::Voltage, "85");
    page.OnControlNotify(ProbePageId::Voltage, EN_KILLFOCUS);
    ASSERT_TRUE(WaitFor([&] { return emu.CountCommands(0x08) >= 1; }));
    const std::vector<std::uint8_t> expected = Bytes(SnapshotLastSent().pCmd8Buffer);
    EXPECT_EQ(LastCommand(0x08), expected);
    // In command 0x08 the voltage is byte 4. The received bytes were just found equal to this
    // buffer, so the check holds for them too.
    EXPECT_EQ(expected[4], 85);
    EXPECT_EQ(emu.CountCommands(0x01), 0);
    EXPECT_NE(ReadFile(Path(kSondeTableFileName)).find("Voltage=85"), std::string::npos);
}

} // namespace
