// The acquisition page's check of the trace length against the spectrum
// frames, and the count time and interval the logger reports.
#include "app/BlockSnapshots.h"
#include "app/ZEV.h"
#include "platform/MessageBox.h"
#include "resources/AcquisitionPageIds.h"
#include "setup/PAcquisitionDlg.h"
#include "ui/base/ColorStaticST.h"
#include "ui/base/ReplayColour.h"

using namespace AcquisitionPageId;

namespace {

constexpr COLORREF kLiveColour = RGB(255, 255, 0);

} // namespace

void CPAcquisitionDlg::StartVerifyTimer()
{
    // Once exit is requested, a pending check is dropped instead of being started anew.
    if (theApp.link.exitRequested) {
        KillTimer(kVerifyTimer);
        return;
    }
    SetTimer(kVerifyTimer, 1000, TimerMode::OneShot);
    // A spectrum decoded before the command went out cannot echo it.
    spectrumFrames_.Take(SnapshotReadback().spectrumFrameSeq);
}

void CPAcquisitionDlg::OnVerifyTimer()
{
    KillTimer(kVerifyTimer);
    if (!LinkedAndPowered()) {
        return;
    }
    // The transmit buffer is not empty yet, so look again in 64 ms. The newest spectrum is noted
    // once more, since one decoded before the command has left says nothing about its effect.
    if (theApp.link.txLength > 0) {
        SetTimer(kVerifyTimer, 64, TimerMode::OneShot);
        spectrumFrames_.Take(SnapshotReadback().spectrumFrameSeq);
        return;
    }
    CheckTraceLength();
}

// A match ends the check, and a mismatch sends 0x08 again and waits another second. With
// kMaxResends at 10, ten mismatches in a row each resend; the eleventh shows the message and ends
// the check.
void CPAcquisitionDlg::CheckTraceLength()
{
    const LoggerReadback readback = SnapshotReadback();
    const bool spectrumSeen = spectrumFrames_.Fresh(readback.spectrumFrameSeq);
    // Noted after the comparison with the earlier number, so that the next round needs a newer
    // spectrum.
    spectrumFrames_.Take(readback.spectrumFrameSeq);
    // No verdict is possible yet; this wait does not count as a resend.
    if (readback.verifyStatus > 1 || !spectrumSeen) {
        SetTimer(kVerifyTimer, 1000, TimerMode::OneShot);
        return;
    }
    const int traceLength = SnapshotParams().traceLength;
    if ((traceLength & 3) == readback.spectrumMode) {
        retries_ = 0;
    } else if (retries_ >= kMaxResends) {
        retries_ = 0;
        AfxMessageBox(g_msgTraceLengthEcho);
    } else {
        services_.Send(0x08);
        SetTimer(kVerifyTimer, 1000, TimerMode::OneShot);
        ++retries_;
    }
}

// --- read-back ---

void CPAcquisitionDlg::OnCommand(int id, std::intptr_t value)
{
    switch (id) {
    case Notify::AcquiredSample:
        OnNotifyReadback();
        return;
    case Notify::ReplayedSample:
        OnNotifyReadbackTime();
        return;
    case Notify::ResetDisplays:
        OnNotifyReset();
        return;
    default:
        CDialogExt::OnCommand(id, value);
    }
}

void CPAcquisitionDlg::ShowCountTime(bool replay)
{
    if (countTime_) {
        countTime_->SetBkColor(replay ? kReplayColour : kLiveColour);
    }
    // Both fields fall back to a dash, and the callers then fill in what applies. In time mode and
    // in replay the depth interval therefore stays a dash.
    SetDlgItemText(DepthReadback, "-");
    SetDlgItemText(CountTimeReadback, "-");
}

void CPAcquisitionDlg::OnNotifyReadback()
{
    ShowCountTime(false);
    const LoggerReadback readback = SnapshotReadback();
    SetDlgItemText(CountTimeReadback, std::to_string(readback.countTimeMs));
    if (ModeNibble(readback.status) == RecModeTime) {
        return;
    }
    // Only the low byte is shown as the interval; a reading of 100 becomes 50 when the encoder
    // scale is halved.
    int interval = readback.intervalReadback & 0xFF;
    if (EncoderScaleHalved(SnapshotParams(), theApp.link.maxCountsPerCm)) {
        interval >>= 1;
    }
    SetDlgItemText(DepthReadback, std::to_string(interval));
}

void CPAcquisitionDlg::OnNotifyReadbackTime()
{
    ShowCountTime(true);
    SetDlgItemText(CountTimeReadback, std::to_string(SnapshotReadback().countTimeMs));
}

void CPAcquisitionDlg::OnNotifyReset()
{
    // No number follows, so both fields keep the dash until the next sample; just the colour
    // depends on the player mode.
    ShowCountTime(theApp.pStateFlags->playerMode);
}
