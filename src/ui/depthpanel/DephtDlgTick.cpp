/*
 * Keeps the depth panel current and handles the changes made in its combos, check box and palette
 * strip. Each tick refreshes the serial number, the buttons and icons, depth and speed, and the
 * count rate, then arms the timer again. Counts arrive separately through AddCountSample, which
 * feeds the ring at once; the panel shows the result at the next tick. The combo handlers store
 * the new parameter under BlocksLock, release the lock, save, and then have the displays reset.
 */
#include <QPainter>

#include "app/BlockSnapshots.h"
#include "app/ZEV.h"
#include "platform/Controls.h"
#include "platform/DebugOutput.h"
#include "resources/DepthPanelIds.h"
#include "resources/IconIds.h"
#include "resources/Icons.h"
#include "settings/Ini.h"
#include "ui/base/GraphicCounterCtrl.h"
#include "ui/base/ReplayColour.h"
#include "ui/depthpanel/DephtDlg.h"
#include "ui/depthpanel/DepthPanelChoices.h"
#include "ui/depthpanel/DepthSpeedText.h"
#include "ui/palette/LogPalette.h"
#include "ui/palette/PaletteBar.h"
#include "ui/palette/PaletteDlg.h"

using namespace DepthPanelId;

namespace {
constexpr unsigned kTickMs = 100;
constexpr int kStatusFramesOnly = 16;
constexpr int kSerialAlertTicks = 50;
constexpr COLORREF kLightGrey = RGB(201, 208, 211);
constexpr int kStackingRecord = 22;
} // namespace

void CDephtDlg::OnTimer(unsigned id)
{
    if (id != kTickTimer) {
        return CDialogExt::OnTimer(id);
    }
    ++ticks_;
    TickSerialNumber();
    TickButtonsAndIcons();
    PutDataOnScreen();
    TickCountDisplay();
    // Armed last, so ticks cannot pile up when one takes longer than the period; a tick that left
    // early would end the series.
    SetTimer(kTickTimer, kTickMs, TimerMode::OneShot);
}

void CDephtDlg::TickSerialNumber()
{
    // The alert runs for 50 ticks, about five seconds at 100 ms. If the condition still holds
    // then, the next tick starts another round.
    if (theApp.link.powerChangePending && theApp.link.sondePowered) {
        serialAlert_ = true;
    }
    // The alert's last refresh comes after it is cleared, or the label would
    // go on blinking with nothing left to stop it.
    if (serialAlert_) {
        if (++serialAlertTicks_ >= kSerialAlertTicks) {
            serialAlert_ = false, serialAlertTicks_ = 0;
        }
        UpdateSerialNumber();
    }
    if (lastPlayerMode_ != theApp.pStateFlags->playerMode) {
        // Two refreshes after a switch into or out of playback: one in this tick, one in the next.
        replayRefreshes_ = 2, lastPlayerMode_ = theApp.pStateFlags->playerMode;
    }
    if (replayRefreshes_ > 0) {
        --replayRefreshes_;
        UpdateSerialNumber();
    }
}

void CDephtDlg::TickButtonsAndIcons()
{
    const int link = theApp.link.linkState;
    // Setting the depth needs exactly this link state, a change of recording mode this one or
    // higher, so at 17 just the second can be enabled.
    EnableDlgItem(SetDepth, link == kStatusFramesOnly);
    EnableDlgItem(DepthPanelId::RecordingMode,
                  link >= kStatusFramesOnly && theApp.link.sondePowered && !theApp.pStateFlags->recording);
    const bool replay = theApp.pStateFlags->playerMode;
    const int icon =
        replay || theApp.session.depthReferenceRaw ? IconId::DepthAsMeasured : IconId::DepthLessSondeLength;
    SetPicture(GetDlgItem(DepthReference), LoadIconPixmap(icon, 16));
    int mode = SnapshotParams().recordingMode;
    if (replay) {
        const BlocksLock lock;
        // The well header has its own numbering, so its stacking value is translated before the
        // comparison below.
        mode = theApp.WellHeader(lock).RecMode == kStackingRecord ? RecModeStacking : 0;
    }
    SetDlgItemText(CountUnit, mode == RecModeStacking ? "COUNT" : "CPS");
}

void CDephtDlg::PutDataOnScreen()
{
    // An exception that got past here would leave OnTimer before it arms the next tick, and the
    // panel would stop updating.
    try {
        if (depthCounter && speedCounter) {
            ShowDepthAndSpeed(*depthCounter, *speedCounter, theApp.pStateFlags->playerMode);
        }
        if (bigDepth.isVisible()) {
            bigDepth.StartRefresh();
        }
    } catch (...) {
        OutputDebugString("Function: CDephtDlg::PutDataOnScreen\nFile: DephtDlg\nLine: 0\n");
    }
}

void CDephtDlg::TickCountDisplay()
{
    const int gammaMax = SnapshotParams().gammaMax;
    // The combo's visibility decides the rest: counter and button are hidden while it is open and
    // come back at the first tick after it closes.
    ShowCountCounter(!IsDlgItemVisible(FullScaleCombo));
    ShowDlgItem(CountBar, true);
    ShowDlgItem(CountBarStart, true);
    ShowDlgItem(FullScaleButton, !IsDlgItemVisible(FullScaleCombo));
    SetDlgItemText(FullScaleButton, std::to_string(gammaMax));
    SetDlgItemText(FullScale, std::to_string(gammaMax));
    CProgressCtrl(GetDlgItem(CountBar)).SetRange(0, gammaMax);
    if (!theApp.pStateFlags->playerMode && theApp.link.linkState == kStatusFramesOnly) {
        // Clears the last count too, so UpdateCountDisplay shows zero on the bar and a blank
        // counter.
        ring_.RestartFill();
    }
    UpdateCountDisplay();
    theApp.session.countFullScale = gammaMax;
}

void CDephtDlg::ShowCountCounter(bool show)
{
    ShowDlgItem(CountRate, show);
    ShowDlgItem(CountUnit, show);
}

double CDephtDlg::AddCountSample(std::uint16_t count)
{
    // One snapshot serves both calls, so they agree on the filter. With averaging on, a filter of
    // 3 and a fresh ring, counts 30, 60, 90 and 120 give 30, 45, 60 and 90.
    const AcquisitionParams params = SnapshotParams();
    ring_.Add(count, params.gammaFilter, params.gammaIsAverage != 0);
    return ring_.Rate(params.gammaFilter, params.gammaIsAverage != 0);
}

void CDephtDlg::UpdateCountDisplay()
{
    const AcquisitionParams params = SnapshotParams();
    const double rate = ring_.Rate(params.gammaFilter, params.gammaIsAverage != 0);
    CProgressCtrl(GetDlgItem(CountBar)).SetPos(static_cast<int>(rate));
    if (countCounter) {
        // Below one the counter is blank; from one up the fraction is cut, so 12.7 shows as 12.
        // The session keeps the full value.
        if (rate >= 1.0) {
            countCounter->SetText(std::to_string(static_cast<int>(rate)));
        } else {
            countCounter->SetText("");
        }
    }
    theApp.session.countRate = rate;
}

void CDephtDlg::OnResetCountAverage()
{
    ring_.Reset();
    UpdateCountDisplay();
    if (countCounter) {
        countCounter->SetText("");
    }
}

void CDephtDlg::OnSelchangeScale()
{
    CComboBox scale(GetDlgItem(Scale));
    const int index = scale.GetCurSel();
    if (index < 0) {
        return;
    }
    const int value = static_cast<int>(scale.GetItemData(index));
    {
        const BlocksLock lock;
        theApp.Params(lock).vScale = value;
    }
    const PathSettings paths = SnapshotPaths();
    WriteDepthScale(value, theApp.pStateFlags->playerMode, paths.programFolder, paths.headerPath);
    if (resetDisplays) {
        resetDisplays();
    }
}

void CDephtDlg::OnShowFullScaleCombo(bool fromButton)
{
    CComboBox full(GetDlgItem(FullScaleCombo));
    full.SetCurSel(full.FindStringExact(std::to_string(SnapshotParams().gammaMax)));
    ShowCountCounter(false);
    if (fromButton) {
        ShowDlgItem(FullScaleButton, false);
    }
    ShowDlgItem(FullScaleCombo, true);
}

void CDephtDlg::OnSelchangeFullScale()
{
    CComboBox full(GetDlgItem(FullScaleCombo));
    const int index = full.GetCurSel();
    if (index < 0) {
        return;
    }
    {
        const BlocksLock lock;
        theApp.Params(lock).gammaMax = static_cast<std::uint16_t>(full.GetItemData(index));
    }
    if (saveParameters) {
        saveParameters();
    }
    ShowCountCounter(true);
    // Hiding the combo also brings back the button, at the next tick.
    ShowDlgItem(FullScaleCombo, false);
    PostCommand(g_published.hwndProbePage, Notify::GammaMaxChanged);
    if (resetDisplays) {
        resetDisplays();
    }
}

void CDephtDlg::OnBlackAndWhite()
{
    const bool on = IsDlgButtonChecked(BlackAndWhite) != 0;
    // Set before the repaint, as the palette bar reads this flag through its callback.
    theApp.pStateFlags->blackAndWhite = on;
    CIni(SnapshotPaths().configPath, 0)
        .WriteInt(std::string("uDrelLogger"), std::string("BlackAndWhite"), on ? 1 : 0);
    PaintPaletteBar();
}

void CDephtDlg::OnPaletteDblClk()
{
    CPaletteDlg dialog(this);
    dialog.DoModal();
    PaintPaletteBar();
}

void CDephtDlg::UpdateSerialNumber()
{
    if (!serialLabel) {
        return;
    }
    if (theApp.pStateFlags->playerMode) {
        int serial = 0;
        {
            const BlocksLock lock;
            serial = theApp.WellHeader(lock).SerialNumber;
        }
        serialLabel->SetBkColor(kReplayColour);
        serialLabel->StartTextBlink(0, 1);
        serialLabel->StartBkBlink(0, 1);
        // Cleared so that blinking can start again after playback if the live state calls for it.
        serialBlinking_ = false;
        SetDlgItemText(SerialNumber, serial > 0 ? "SN: " + std::to_string(serial) : "SN : -");
        return;
    }
    const int serial = SnapshotSondes().serialNumber;
    serialLabel->SetBkColor(kLightGrey);
    SetDlgItemText(SerialNumber, serial > 0 ? "SN: " + std::to_string(serial) : "SN : -");
    if (serial > 0 && !serialAlert_) {
        serialLabel->StartTextBlink(0, 1);
        serialLabel->StartBkBlink(0, 1);
        serialBlinking_ = false;
    } else if (!serialBlinking_) {
        // The flag keeps repeated calls, during an alert or without a serial number, from starting
        // the blinking again.
        serialBlinking_ = true;
        serialLabel->StartTextBlink(1, 1);
        serialLabel->StartBkBlink(1, 1);
    }
}

void CDephtDlg::PaintPaletteBar()
{
    if (paletteBar && isVisible() && !isMinimized()) {
        paletteBar->update();
    }
}
