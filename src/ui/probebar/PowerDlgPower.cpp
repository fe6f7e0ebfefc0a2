/*
 * Switches the sonde on and off and confirms each change from the frames that come back. A click
 * leads to PowerOn or PowerOff, which update the bar at once and arm a timer; the step methods
 * then wait for a fresh frame, read the logger mode and resend the command until it is accepted or
 * the retries run out. framesSeen_ ties the steps together: it is marked before a command is
 * resent, so that only later frames count as an answer.
 */
#include "app/BlockSnapshots.h"
#include "app/FreeHelpers.h"
#include "app/ZEV.h"
#include "platform/DebugOutput.h"
#include "platform/DrawingHelpers.h"
#include "platform/MessageBox.h"
#include "resources/IconIds.h"
#include "resources/ProbeControlIds.h"
#include "ui/probebar/PowerDlg.h"
#include "ui/probebar/PowerHandshake.h"

using namespace ProbeControlId;

namespace {

constexpr unsigned kDebounceMs = 350;
constexpr unsigned kWaitFrameMs = 64;
constexpr unsigned kPowerOnResendMs = 200;
constexpr unsigned kPowerOffResendMs = 500;

} // namespace

void CPowerDlg::OnBnClickedPower()
{
    if (theApp.link.linkState >= 4) {
        if (IsTimerActive(kDebounceTimer)) {
            Beep(255, 100);
            return;
        }
        Arm(kDebounceTimer, kDebounceMs);
    } else {
        // With linkState below 4 the click is forced into the PowerOff branch, and no debounce
        // applies.
        shownPowered_ = true;
    }
    statusLine_.SetTextColor(RGB(0, 0, 0));
    if (shownPowered_) {
        PowerOff();
    } else {
        PowerOn();
    }
}

void CPowerDlg::PowerOff()
{
    StopRecording();
    statusLine_.setText(QStringLiteral("Sonde not powered"));
    SetButtonIcon(Power, IconId::PowerOff);
    shownPowered_ = false;
    theApp.link.powerChangePending = true;
    KillTimer(kPowerOnTimer);
    // A power-off already under way keeps its frame mark and retry count; a repeated call must not
    // restart them.
    if (!IsTimerActive(kPowerOffTimer)) {
        TakeFramesSeen();
        Arm(kPowerOffTimer, 100);
        powerOffRetries_ = 0;
    }
    StartStateTimer();
    theApp.link.sondePowered = shownPowered_;
}

void CPowerDlg::PowerOn()
{
    if (IsTimerActive(kPowerOffTimer)) {
        return;
    }
    const SondeTable sondes = SnapshotSondes();
    const int slot = sondes.currentIndex;
    // The range test comes first because it guards the index; a serial number below 1 also counts
    // as having no sonde.
    if (slot < 0 || slot >= kSondeRecordRoom ||
        sondes.records[static_cast<std::size_t>(slot)].SerialNumber < 1) {
        AfxMessageBox(g_msgNoSonde, MB_OK);
        return;
    }
    OnBnClickedStop();
    theApp.pStateFlags->replayMode = false;
    {
        // The inner braces release the lock before the display and timer calls that follow.
        const BlocksLock lock;
        theApp.Params(lock).recordingMode = RecModeTime;
    }
    DisablePlayerButtons();
    StartStateTimer();
    host_.ResetDisplays(true, true);
    host_.SetMainStatusText("Acquisition Mode.");
    statusLine_.setText(QStringLiteral("Probe powered"));
    SetButtonIcon(Power, IconId::PowerOn);
    shownPowered_ = true;
    theApp.link.powerChangePending = true;
    if (!IsTimerActive(kPowerOnTimer)) {
        TakeFramesSeen();
        Arm(kPowerOnTimer, 50);
        powerOffRetries_ = 0;
    }
    if (!IsTimerActive(kTickTimer)) {
        Arm(kTickTimer, 100);
    }
    theApp.link.sondePowered = shownPowered_;
}

void CPowerDlg::TakeFramesSeen()
{
    framesSeen_ = FramesDecoded(SnapshotReadback());
}

// A frame decoded while a command is still in flight tells nothing of it.
bool CPowerDlg::WaitingForFrame()
{
    const std::uint32_t decoded = FramesDecoded(SnapshotReadback());
    const bool inFlight = theApp.link.txLength > 0;
    const bool waiting = inFlight || decoded == framesSeen_;
    // The mark moves even while a command is in flight, which uses up that frame. With framesSeen_
    // at 10, 11 decoded and bytes still to send, the step waits and the mark becomes 11; it then
    // goes on waiting until the count leaves 11 with nothing in flight.
    framesSeen_ = decoded;
    return waiting;
}

void CPowerDlg::OnPowerOnStep()
{
    if (WaitingForFrame()) {
        // A running power-off takes precedence: the power-on sequence does not rearm itself beside
        // it.
        if (!IsTimerActive(kPowerOffTimer)) {
            Arm(kPowerOnTimer, kWaitFrameMs);
        }
        return;
    }
    theApp.link.powerOffDone = false;
    if (LoggerMode(SnapshotReadback()) == 0) {
        OnPowerOnModeZero();
    } else {
        OnPowerOnEcho();
    }
}

void CPowerDlg::OnPowerOnModeZero()
{
    if (powerRetries_ >= kPowerOnMaxRetries) {
        AfxMessageBox("Order refused !!!", MB_OK);
        powerRetries_ = 0;
        // shownPowered_ is still true here, so this click normally ends in PowerOff. That sets
        // powerChangePending again, which is why the flag is cleared after the call and not
        // before.
        OnBnClickedPower();
        theApp.link.powerChangePending = false;
        return;
    }
    if (!IsTimerActive(kPowerOffTimer)) {
        Arm(kPowerOnTimer, kPowerOnResendMs);
    }
    TakeFramesSeen();
    host_.SendCmd8();
    theApp.run.validFrameCount = 0;
    theApp.run.errorFrameCount = 0;
    ++powerRetries_;
}

void CPowerDlg::OnPowerOnEcho()
{
    const Cmd8 sent = SnapshotLastSent().pCmd8Buffer;
    const LoggerReadback readback = SnapshotReadback();
    // A nonzero mode alone does not finish the sequence; the settings read back must also match
    // the last command 8 sent.
    if (EchoMatchesCmd8(sent, readback)) {
        powerRetries_ = 0;
        theApp.link.powerChangePending = false;
        return;
    }
    if (powerRetries_ < kPowerOnMaxRetries) {
        TakeFramesSeen();
        if (!IsTimerActive(kPowerOffTimer)) {
            Arm(kPowerOnTimer, kPowerOnResendMs);
        }
        host_.SendCmd8();
        ++powerRetries_;
        return;
    }
    AfxMessageBox(OrderRefusedMessage(sent, readback), MB_OK);
    powerRetries_ = 0;
    OnBnClickedPower();
    theApp.link.powerChangePending = false;
}

void CPowerDlg::OnPowerOffStep()
{
    if (WaitingForFrame()) {
        Arm(kPowerOffTimer, kWaitFrameMs);
        return;
    }
    if (LoggerMode(SnapshotReadback()) == 0) {
        theApp.link.powerOffDone = true;
        powerRetries_ = 0;
        theApp.link.powerChangePending = false;
        host_.ResetDisplays(true, true);
        BroadcastResetPages();
        return;
    }
    if (powerRetries_ < kPowerOffFirstRetries || powerOffRetries_ < kPowerOffMoreRetries) {
        Arm(kPowerOffTimer, kPowerOffResendMs);
        TakeFramesSeen();
        // The conditional picks which counter to raise: powerRetries_ is used up first, then
        // powerOffRetries_, so the two limits add up.
        ++(powerRetries_ < kPowerOffFirstRetries ? powerRetries_ : powerOffRetries_);
    } else {
        powerRetries_ = 0;
        powerOffRetries_ = 0;
        theApp.link.powerChangePending = false;
    }
    // Also reached once both counters are spent, so a last command goes out with no timer armed to
    // check it.
    host_.SendCmd0();
}
