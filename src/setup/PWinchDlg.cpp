/*
 * Takes the encoder direction, cable type and measuring wheel from the page, stores them in the
 * shared parameters and sends them to the logger. Direction and cable type are saved and sent at
 * once. Wheel values pass through EnterWheel, which checks them as a pair and leaves saving and
 * sending to two short timers. Each path then starts the verify timer, which waits for a new
 * frame, compares the logger's echo with the stored parameters, and resends or finally warns on a
 * mismatch. Frames seen before the change are marked as taken, so they cannot count as its echo.
 */
#include "setup/PWinchDlg.h"

#include <mutex>
#include <utility>

#include "app/BlockSnapshots.h"
#include "app/ZEV.h"
#include "link/USB.h"
#include "platform/MessageBox.h"
#include "resources/WinchPageIds.h"
#include "settings/Preferences.h"
#include "setup/WinchChecks.h"

using namespace WinchPageId;

namespace {

constexpr unsigned kVerifyWaitMs = 1000;
constexpr unsigned kFramePollMs = 350;
// Shorter than the apply delay, so a new wheel normally goes to the logger before it is saved.
constexpr unsigned kSendDelayMs = 50;
constexpr unsigned kApplyDelayMs = 100;

// The two values are only meaningful together. The circumference is in tenths of a millimetre, so
// 500.0 mm is held as 5000.
struct Wheel
{
    int pulses = 0;
    int circumference = 0;
};

Wheel StoredWheel()
{
    // One snapshot supplies both values, so the pair cannot mix an old and a new wheel.
    const AcquisitionParams params = SnapshotParams();
    return {params.pulsResolution, params.pulleysCircumference};
}

} // namespace

CPWinchDlg::CPWinchDlg(CPreferences& prefs, CUSB& usb, QWidget* parent)
    : CDialogExt(kWinchPageTemplateId, parent), prefs_(prefs), usb_(usb)
{
}

bool CPWinchDlg::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    cableType_.Attach(GetDlgItem(CableType));
    // Pins each scroll position to the control's id, which OnVScroll compares with pos.
    CScrollBar(GetDlgItem(ResolutionArrows)).SetScrollRange(ResolutionArrows, ResolutionArrows);
    CScrollBar(GetDlgItem(CircumferenceArrows)).SetScrollRange(CircumferenceArrows, CircumferenceArrows);
    verifyRetries_ = 0;
    SetTexts();
    return true;
}

void CPWinchDlg::SetTexts()
{
    if (!IsBuilt()) {
        return;
    }
    SetDlgItemText(DirectionLabel, "Encoder Direction");
    SetDlgItemText(ResolutionLabel, "Encoder Resolution");
    SetDlgItemText(CircumferenceLabel, "Wheel Circumference");
    SetDlgItemText(CableLabel, "Cable Type");
    // Clearing first keeps a repeated call from adding the entries twice. It also drops the
    // selection, hence the SetCurSel below. The order of the entries is the stored code: 0 for "4
    // conductors", 1 for "mono cable".
    cableType_.ResetContent();
    cableType_.AddString("4 conductors");
    cableType_.AddString("mono cable");
    cableType_.SetCurSel(SnapshotParams().cableType);
}

bool CPWinchDlg::LoadValues()
{
    const AcquisitionParams params = SnapshotParams();
    CheckDlgButton(Direction, params.pulleyDir != 0 ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemNumber(Resolution, params.pulsResolution, kMinResolution, kMaxResolution);
    SetDlgItemDouble(Circumference, params.pulleysCircumference / 10.0, 1, false);
    cableType_.SetCurSel(params.cableType);
    cableType_.EnableWindow(!theApp.pStateFlags->playerMode);
    // Cleared last: while it is set, leaving a field enters nothing, so half-filled fields are not
    // taken as user input.
    loading_ = false;
    return true;
}

void CPWinchDlg::OnCommand(int id, std::intptr_t value)
{
    if (id == Direction) {
        OnEncoderDirection();
    } else if (id == Set) {
        OnSet();
    } else {
        CDialogExt::OnCommand(id, value);
    }
}

void CPWinchDlg::OnControlNotify(int id, int code)
{
    if (code == EN_KILLFOCUS && id == Resolution) {
        OnKillfocusResolution();
    } else if (code == EN_KILLFOCUS && id == Circumference) {
        OnKillfocusCircumference();
    } else if (code == CBN_SELCHANGE && id == CableType) {
        OnSelchangeCableType();
    }
}

void CPWinchDlg::OnOK()
{
    // Only the field with the focus can hold text not yet entered; the other was entered when it
    // lost the focus.
    const int focus = GetFocusId();
    if (focus == Resolution) {
        OnKillfocusResolution();
    } else if (focus == Circumference) {
        OnKillfocusCircumference();
    }
}

void CPWinchDlg::OnEncoderDirection()
{
    {
        const BlocksLock lock;
        theApp.Params(lock).pulleyDir = IsDlgButtonChecked(Direction) == BST_CHECKED ? 1 : 0;
    }
    // The parameter is stored before the save and the send so that both use the new value, and
    // StartVerify comes last so that frames up to the send are not taken for its echo.
    prefs_.SaveParameters();
    usb_.SendCmd1();
    StartVerify();
}

void CPWinchDlg::OnSelchangeCableType()
{
    const int selected = cableType_.GetCurSel();
    // Without a selection the index is negative and must not be stored as a cable type.
    if (selected < 0) {
        return;
    }
    {
        const BlocksLock lock;
        theApp.Params(lock).cableType = selected;
    }
    prefs_.SaveParameters();
    usb_.SendCmd1();
    StartVerify();
}

void CPWinchDlg::OnSet()
{
    bool changed = false;
    {
        const BlocksLock lock;
        AcquisitionParams& params = theApp.Params(lock);
        const int direction = IsDlgButtonChecked(Direction) == BST_CHECKED ? 1 : 0;
        // Compared before the assignment below, which would otherwise hide the change. A changed
        // direction or cable type forces a send even when the wheel is the same.
        changed = params.pulleyDir != direction;
        params.pulleyDir = static_cast<std::uint8_t>(direction);
        if (cableType_.GetCurSel() >= 0) {
            changed = changed || params.cableType != cableType_.GetCurSel();
            params.cableType = cableType_.GetCurSel();
        }
    }
    // One check of the pair as typed: entering the fields one after the other
    // would send a wheel made of one typed and one stored value. A click on
    // the button has already entered the field it took the focus from; when
    // that entry was refused, the page shows the stored wheel again, which is
    // not sent for it. Otherwise "&Set" sends the wheel even when unchanged.
    const bool afterRefusal = std::exchange(wheelRefused_, false);
    // The argument is false only when a refusal came just before and neither direction nor cable
    // changed. EnterWheel then sends only if the fields differ from the stored wheel.
    EnterWheel(changed || !afterRefusal);
}

void CPWinchDlg::OnKillfocusResolution()
{
    // Passes true, so leaving the field sends the wheel even if its value did not change.
    if (!loading_) {
        EnterWheel(true);
    }
}

void CPWinchDlg::OnKillfocusCircumference()
{
    if (!loading_) {
        EnterWheel(true);
    }
}

// The one gate of every path to a wheel: the pair is taken as the page shows
// it, both fields as typed, and nothing is stored, saved or sent unless it
// passes. A refused pair is refused whole: the page shows the stored wheel.
void CPWinchDlg::EnterWheel(bool sendStoredWheel)
{
    int pulses = 0;
    if (!GetDlgItemNumber(Resolution, &pulses)) {
        ShowStoredWheel();
        // Remembered for OnSet, which may run right after this because its button took the focus.
        // Text that is no number is refused without a message; a failed check shows one.
        wheelRefused_ = true;
        return;
    }
    double millimetres = 0.0;
    if (!GetDlgItemDouble(Circumference, &millimetres)) {
        ShowStoredWheel();
        wheelRefused_ = true;
        return;
    }
    // Checks and comparisons use whole tenths, so equality with the stored wheel is exact and does
    // not depend on floating point.
    const int circumferenceTenths = CircumferenceTenths(millimetres);
    const WinchVerdict verdict = CheckWinch(pulses, circumferenceTenths);
    if (verdict != WinchVerdict::Accepted) {
        ShowStoredWheel();
        wheelRefused_ = true;
        AfxMessageBox(WinchVerdictText(verdict));
        return;
    }
    wheelRefused_ = false;
    const Wheel stored = StoredWheel();
    // Reached with false only after a refusal, when the fields usually show the stored wheel
    // again.
    if (!sendStoredWheel && pulses == stored.pulses && circumferenceTenths == stored.circumference) {
        return;
    }
    {
        // The pair and the two factors derived from it change under one lock, so that a reader
        // holding the lock never sees a new wheel with an old scale. The scale must be set first,
        // because countsPerCm is computed from it.
        const BlocksLock lock;
        AcquisitionParams& params = theApp.Params(lock);
        params.pulsResolution = pulses;
        params.pulleysCircumference = circumferenceTenths;
        params.encoderScale = EncoderScaleFor(pulses, circumferenceTenths);
        params.countsPerCm = CountsPerCmFor(params.encoderScale);
    }
    // Shows the value as stored, with one decimal, in place of what was typed.
    SetDlgItemDouble(Circumference, circumferenceTenths / 10.0, 1, false);
    StartApplyTimer();
    StartSendTimer();
}

void CPWinchDlg::ShowStoredWheel()
{
    const Wheel stored = StoredWheel();
    SetDlgItemNumber(Resolution, stored.pulses, kMinResolution, kMaxResolution);
    SetDlgItemDouble(Circumference, stored.circumference / 10.0, 1, false);
}

void CPWinchDlg::OnVScroll(int code, int pos, int id)
{
    if (pos == ResolutionArrows) {
        StepResolution(code);
    } else if (pos == CircumferenceArrows) {
        StepCircumference(code);
    } else {
        CDialogExt::OnVScroll(code, pos, id);
    }
}

void CPWinchDlg::StepResolution(int code)
{
    // Steps change only the field; the end of the scroll enters the wheel, so a long run of steps
    // is stored and sent once.
    if (code == SB_ENDSCROLL) {
        OnKillfocusResolution();
        return;
    }
    int value = 0;
    if (!GetDlgItemNumber(Resolution, &value)) {
        return;
    }
    if (code == SB_LINEUP && value < kMaxResolution) {
        SetDlgItemNumber(Resolution, value + 1, kMinResolution, kMaxResolution);
    } else if (code == SB_LINEDOWN && value > kMinResolution) {
        SetDlgItemNumber(Resolution, value - 1, kMinResolution, -1);
    }
}

void CPWinchDlg::StepCircumference(int code)
{
    if (code == SB_ENDSCROLL) {
        OnKillfocusCircumference();
        return;
    }
    double millimetres = 0.0;
    if (!GetDlgItemDouble(Circumference, &millimetres)) {
        return;
    }
    // Stepping in whole tenths avoids adding up rounding errors: 500.3 becomes 5003, then 5004,
    // and shows as 500.4. At a limit the step does nothing.
    const int tenths = CircumferenceTenths(millimetres);
    if (code == SB_LINEUP && tenths < kMaxCircumference) {
        SetDlgItemDouble(Circumference, (tenths + 1) / 10.0, 1, false);
    } else if (code == SB_LINEDOWN && tenths > kMinCircumference) {
        SetDlgItemDouble(Circumference, (tenths - 1) / 10.0, 1, false);
    }
}

void CPWinchDlg::StartApplyTimer()
{
    // A timer already running is left alone, so rapid entries share one save and cannot keep
    // postponing it. It saves the parameters as they are when it fires, including the latest
    // entry.
    if (!IsTimerActive(kApplyTimer)) {
        SetTimer(kApplyTimer, kApplyDelayMs, TimerMode::OneShot);
    }
    StartVerify();
}

void CPWinchDlg::StartSendTimer()
{
    // Shares one send between rapid entries in the same way.
    if (!IsTimerActive(kSendTimer)) {
        SetTimer(kSendTimer, kSendDelayMs, TimerMode::OneShot);
    }
    StartVerify();
}

void CPWinchDlg::StartVerify()
{
    // Each change restarts the full wait, so the check runs after the last one. Once exit is
    // requested, no new check is started.
    KillTimer(kVerifyTimer);
    if (theApp.link.exitRequested) {
        return;
    }
    SetTimer(kVerifyTimer, kVerifyWaitMs, TimerMode::OneShot);
    const LoggerReadback readback = SnapshotReadback();
    // Both counters are taken because VerifyTick accepts a new frame of either kind.
    statusFrames_.Take(readback.statusFrameSeq);
    dataFrames_.Take(readback.dataFrameSeq);
}

void CPWinchDlg::OnTimer(unsigned id)
{
    // Stopped before the work, because VerifyTick may start the same timer again; stopping it
    // afterwards would cancel that new wait.
    KillTimer(id);
    if (id == kApplyTimer) {
        prefs_.SaveParameters();
    } else if (id == kSendTimer) {
        usb_.SendCmd1();
    } else if (id == kVerifyTimer) {
        VerifyTick();
    }
}

void CPWinchDlg::VerifyTick()
{
    bool newFrame = false;
    bool matches = false;
    {
        const BlocksLock lock;
        const LoggerReadback readback = SnapshotReadback();
        // Freshness has to be tested before the Take calls, which mark these frames as seen.
        newFrame = statusFrames_.Fresh(readback.statusFrameSeq) || dataFrames_.Fresh(readback.dataFrameSeq);
        statusFrames_.Take(readback.statusFrameSeq);
        dataFrames_.Take(readback.dataFrameSeq);
        if (newFrame) {
            // Compared only when a frame is new, and under the same lock as the readback, so the
            // parameters cannot change in between.
            matches = WinchEchoMatches(readback, theApp.Params(lock), theApp.link.maxCountsPerCm);
        }
    }
    // The lock has been released by now, so neither the send nor the message box holds up other
    // users of the parameters.
    switch (NextVerifyStep(newFrame, matches, verifyRetries_, kMaxResends)) {
    case VerifyStep::Poll:
        // Waiting for a frame leaves the retry count alone; only a resend raises it.
        SetTimer(kVerifyTimer, kFramePollMs, TimerMode::OneShot);
        break;
    case VerifyStep::Done:
        verifyRetries_ = 0;
        break;
    case VerifyStep::Resend:
        usb_.SendCmd1();
        SetTimer(kVerifyTimer, kVerifyWaitMs, TimerMode::OneShot);
        ++verifyRetries_;
        break;
    case VerifyStep::Warn:
        // Checking ends here, as no timer is set; the next change starts again with the full
        // number of resends.
        verifyRetries_ = 0;
        AfxMessageBox("Warning consigne error, ACK puley -Mode error");
        break;
    }
}
