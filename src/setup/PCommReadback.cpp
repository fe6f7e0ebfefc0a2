// What the communication page shows of the link: the LEDs, the read-back
// values, and the check of each change against the logger's echo.
#include <QPixmap>

#include "app/BlockSnapshots.h"
#include "app/ZEV.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"
#include "resources/CommPageIds.h"
#include "resources/IconIds.h"
#include "resources/Icons.h"
#include "setup/PCommDlg.h"
#include "ui/base/ColorStaticST.h"

using namespace CommPageId;

namespace {

// The position in this table is the index ShowLeds passes to LinkLeds::Icon, so the order must
// match the order in which LinkLeds counts its LEDs. DownholeValidLed is absent because
// OnNotifyDownholeValid sets it by itself.
constexpr int kLedIds[LinkLeds::kCount] = {UpholeValidLed,     NoResponseLed,      InternalResponseLed,
                                           ChecksumErrorLed,   ParameterUpdateLed, SettingUpdateLed,
                                           FrameLengthErrorLed};

// Sent 5 and read back 3 gives a last line of " Send:5  Read back:3".
std::string EchoWarning(const char* what, int sent, int readBack)
{
    return std::string(what) + "\nWarning consigne error\n Send:" + std::to_string(sent) +
           "  Read back:" + std::to_string(readBack);
}

} // namespace

void CPCommDlg::SetLed(int id, int icon)
{
    // The LED timer repaints often, so an icon already shown is not loaded and set again. This
    // holds only while icon changes go through here; a picture set directly would leave the map
    // out of date.
    auto shown = shownIcons_.find(id);
    if (shown != shownIcons_.end() && shown->second == icon) {
        return;
    }
    shownIcons_[id] = icon;
    SetPicture(GetDlgItem(id), LoadIconPixmap(icon, 16));
}

int CPCommDlg::LedIcon(int ledId) const
{
    // An LED that has not been set yet reports 0.
    auto shown = shownIcons_.find(ledId);
    return shown == shownIcons_.end() ? 0 : shown->second;
}

void CPCommDlg::ShowLeds()
{
    for (int i = 0; i < LinkLeds::kCount; ++i) {
        SetLed(kLedIds[i], leds_.Icon(i));
    }
}

void CPCommDlg::OnLedTick()
{
    // A hidden page does not advance the LED states either, as Tick is skipped along with the
    // painting.
    if (!isVisible()) {
        return;
    }
    leds_.Tick(SnapshotAcqState().frameStatus);
    ShowLeds();
}

void CPCommDlg::OnNotifyDownholeValid()
{
    // Comes before the visibility test, so the error holds restart even while the page is hidden.
    leds_.RestartErrorHolds(SnapshotAcqState().frameStatus);
    if (!isVisible()) {
        return;
    }
    const int state = theApp.run.downholeDataState;
    SetLed(DownholeValidLed, state == 0   ? IconId::GreenLamp
                             : state == 1 ? IconId::RedLed
                                          : IconId::UnlitRedLed);
}

void CPCommDlg::SetReadbackColour(bool live)
{
    // The field starts at -1, which equals neither 0 nor 1, so the first call gets past this test
    // whichever colour is wanted.
    if (readbackColourLive_ == static_cast<int>(live)) {
        return;
    }
    readbackColourLive_ = live;
    const COLORREF colour = live ? RGB(255, 255, 0) : RGB(0, 255, 255);
    for (CColorStaticST* label : {baudReadback_, upDriveReadback_}) {
        if (label) {
            label->SetBkColor(colour);
        }
    }
}

void CPCommDlg::ShowReadback()
{
    // The colour follows the player state even when the sonde is unpowered and the values are
    // dashes: yellow when live, cyan during playback.
    SetReadbackColour(!theApp.pStateFlags->playerRunning);
    if (!theApp.link.sondePowered) {
        SetDlgItemText(BaudReadback, "-");
        SetDlgItemText(UpholeDriveReadback, "-");
        return;
    }
    const LoggerReadback readback = SnapshotReadback();
    // Values change only with a new spectrum frame. After power returns, the dashes therefore stay
    // until one arrives.
    if (!spectrumFrames_.Fresh(readback.spectrumFrameSeq)) {
        return;
    }
    spectrumFrames_.Take(readback.spectrumFrameSeq);
    SetDlgItemText(BaudReadback, BaudText(readback.baudDivisorReadback));
    SetDlgItemText(UpholeDriveReadback, std::to_string(readback.upDriveReadback));
}

// --- the echo check ---

void CPCommDlg::StartVerifyTimer()
{
    if (theApp.link.exitRequested) {
        KillTimer(kVerifyTimer);
        return;
    }
    SetTimer(kVerifyTimer, 1000, TimerMode::OneShot);
    // Marks the current data frame as seen, so that an echo already received before the change
    // cannot confirm it.
    dataFrames_.Take(SnapshotReadback().dataFrameSeq);
}

void CPCommDlg::OnVerifyTimer()
{
    KillTimer(kVerifyTimer);
    const LoggerReadback readback = SnapshotReadback();
    const bool echoed = readback.verifyStatus <= 1 && dataFrames_.Fresh(readback.dataFrameSeq);
    dataFrames_.Take(readback.dataFrameSeq);
    // No usable echo yet: look again in 350 ms. These polls do not count as retries, so a silent
    // link neither resends nor warns.
    if (!echoed) {
        SetTimer(kVerifyTimer, 350, TimerMode::OneShot);
        return;
    }
    const AcquisitionParams params = SnapshotParams();
    const bool gainDiffers = params.upGain != readback.upGainReadback;
    const bool driveDiffers = params.downholeDrive != readback.downDriveReadback;
    if (!gainDiffers && !driveDiffers) {
        retries_ = 0;
    } else if (retries_ < kMaxResends) {
        services_.Send(0x03);
        SetTimer(kVerifyTimer, 1000, TimerMode::OneShot);
        ++retries_;
    } else {
        // The timer is not restarted here, so checking stops until the next StartVerifyTimer,
        // which then has all its resends again. Both values can differ, and each gets its own
        // message.
        retries_ = 0;
        if (gainDiffers) {
            AfxMessageBox(EchoWarning("UPHOLE RECEIVER GAIN", params.upGain, readback.upGainReadback));
        }
        if (driveDiffers) {
            AfxMessageBox(
                EchoWarning("DOWNHOLE SIGNAL DRIVE", params.downholeDrive, readback.downDriveReadback));
        }
    }
}
