/*
 * Runs the scope window: it fills its controls from g_settings, writes the operator's changes back
 * there, and hands each spectrum block to the CWaveCtrl picture. OnInitDialog creates the labels
 * and fills the lists that the other methods use, so it has to come first. A chain of one-shot
 * timers then clears the window once and keeps the compensation controls and label colours in step
 * with settings and modes changed elsewhere. Copies to and from the shared application blocks are
 * made under a BlocksLock held for a short scope.
 */
#include "ui/scope/PWideDlg.h"

#include <QAbstractButton>
#include <QMouseEvent>

#include "app/BlockSnapshots.h"
#include "app/ZEV.h"
#include "platform/ArrowScrollBar.h"
#include "platform/DrawingHelpers.h"
#include "platform/DrawnControl.h"
#include "platform/KeepOnScreen.h"
#include "platform/WindowPlacement.h"
#include "resources/IconIds.h"
#include "resources/Icons.h"
#include "resources/ScopeWindowIds.h"
#include "settings/NumberText.h"
#include "settings/Preferences.h"
#include "settings/SettingsGlobals.h"
#include "stream/CommandSender.h"
#include "ui/base/ColorStaticST.h"
#include "ui/base/ReplayColour.h"
#include "ui/scope/ScopeScale.h"

using namespace ScopeWindowId;

namespace {

constexpr COLORREF kLiveLabelColour = RGB(255, 255, 0);
constexpr COLORREF kManualVoltageColour = RGB(200, 200, 200);
constexpr int kCloseIcon = 254;
constexpr unsigned kStartPeriodMs = 100;
constexpr unsigned kFirstStatePeriodMs = 100;
constexpr unsigned kStatePeriodMs = 250;
constexpr unsigned kDragPressMs = 100;
constexpr unsigned kDragPauseMs = 200;
constexpr int kBelowMainWindow = 4;

// One flag for the whole program, not one for each window, so the static AutoPrintOn can read it
// without a window. OnInitDialog switches it off again.
std::atomic<bool> g_autoPrintScope{false};

// Half a volt for each raw step above 900: raw 100 reads 950.0, and the manual range of 0 to 255
// covers 900.0 to 1027.5.
double VoltageOf(int raw)
{
    return raw * 0.5 + 900.0;
}

void SaveScopeSettings()
{
    CPreferences prefs;
    prefs.SaveParameters();
}

} // namespace

CPWideDlg::CPWideDlg(QWidget* parent) : CDialogExt(kScopeWindowTemplateId, parent), scope(new CWaveCtrl()) {}

CPWideDlg::~CPWideDlg() = default;

bool CPWideDlg::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    sessionValue = -1;
    dragAnchor_ = QPoint(-1, -1);
    g_autoPrintScope = false;
    scope->CreateOver(*this, ScopeControl);
    scope->show();
    if (auto* close = qobject_cast<QAbstractButton*>(GetDlgItem(Close))) {
        close->setIcon(LoadIconResource(kCloseIcon));
    }
    // The size as first laid out. RestorePlacement centres the window by this width when no valid
    // placement was saved.
    windowWidth_ = width();
    windowHeight_ = height();
    replayColours_ = false;
    dragPending_ = false;
    temperatureLabel_ = new CColorStaticST();
    temperatureLabel_->Attach(GetDlgItem(Temperature));
    voltageLabel_ = new CColorStaticST();
    voltageLabel_->Attach(GetDlgItem(Voltage));
    temperatureLabel_->SetBkColor(kLiveLabelColour);
    voltageLabel_->SetBkColor(kLiveLabelColour);
    // Both ends of the range are the same number, which leaves the bars no travel. The spin
    // handlers work from the scroll code alone and keep their values in the settings or in the
    // edit field.
    for (const int spin : {VoltageSpin, CursorSpin}) {
        if (auto* bar = qobject_cast<ArrowScrollBar*>(GetDlgItem(spin))) {
            bar->SetScrollRange(spin, spin);
        }
    }
    ShowCursorEnergy();
    ClearScope();
    SetTimer(kStartTimer, kStartPeriodMs, TimerMode::OneShot);
    AddAnchor(ScopeControl, TOP_LEFT, BOTTOM_RIGHT);
    AddAnchor(Close, TOP_RIGHT, TOP_RIGHT);
    for (const int id :
         {FullScale, Spot, FullScaleLabel, SpotLabel, Temperature, TemperatureUnit, AutoCompensation, Voltage,
          VoltageUnit, VoltageSpin, CompensationGroup, Cursor, CursorSpin, CursorGroup}) {
        AddAnchor(id, BOTTOM_RIGHT, BOTTOM_RIGHT);
    }
    // Not only a matter of display: with calibration off this also sets autoTempOn to 1.
    ApplyCompensationRule();
    FillCombos();
    return true;
}

void CPWideDlg::FillCombos()
{
    spotCombo_.Attach(GetDlgItem(Spot));
    std::intptr_t spotType = 0;
    for (const char* name : {"Live", "Stack", "Both"}) {
        // The item data is the stored setting: Live 0, Stack 1, Both 2. The loop below looks the
        // setting up by this data, and a value that matches no item leaves the first row selected.
        spotCombo_.SetItemData(spotCombo_.AddString(name), spotType++);
    }
    spotCombo_.SetCurSel(0);
    for (int i = 0; i < spotCombo_.GetCount(); ++i) {
        if (spotCombo_.GetItemData(i) == g_settings.scopeSpotType) {
            spotCombo_.SetCurSel(i);
        }
    }
    fullScaleCombo_.Attach(GetDlgItem(FullScale));
    for (const std::uint16_t level : ListedFullScales()) {
        const std::string name = level == kLogFullScale ? "LOG" : std::to_string(level);
        fullScaleCombo_.SetItemData(fullScaleCombo_.AddString(name), level);
    }
    SelectFullScale();
}

// A configured full scale that is in no item would never divide the picture
// as the list shows it: the listed choice in view is taken instead.
void CPWideDlg::SelectFullScale()
{
    fullScaleCombo_.SetCurSel(0);
    for (int i = 0; i < fullScaleCombo_.GetCount(); ++i) {
        if (fullScaleCombo_.GetItemData(i) == g_settings.scopeMaximumLevel) {
            fullScaleCombo_.SetCurSel(i);
        }
    }
    if (!IsListedFullScale(g_settings.scopeMaximumLevel)) {
        g_settings.scopeMaximumLevel = static_cast<std::uint16_t>(fullScaleCombo_.GetItemData(0));
    }
}

// Gives the window and its picture the same value, which OnNotify compares before it accepts a
// mouse notification. The lists must be filled by then, because SelectFullScale may take its level
// from the first item.
void CPWideDlg::SetScopeSession(int value)
{
    sessionValue = value;
    scope->notifyValue = value;
    SelectFullScale();
}

void CPWideDlg::SetTitle(const std::string& text)
{
    setWindowTitle(QString::fromStdString(text));
    setWindowIcon(LoadIconResource(IconId::ScopeWindow));
}

void CPWideDlg::RestorePlacement()
{
    WindowPlacement saved;
    WindowRect main;
    {
        // The lock covers the copy only and is released before the window is moved.
        const BlocksLock lock;
        saved = theApp.pWindowStates->scopeWindow;
    }
    if (IsPlacementValid(saved)) {
        SetWindowPlacement(*this, saved);
        KeepOnScreen(*this, ScreenRule::AnyScreen);
        return;
    }
    if (moveOwnerToTop) {
        moveOwnerToTop();
    }
    main = theApp.session.mainWindowRect;
    // Centred under the main window: with edges at 100 and 1100 and a width of 600, x is 100 +
    // (1100 - 600 - 100) / 2 = 300.
    move(main.left + (main.right - windowWidth_ - main.left) / 2, main.bottom + kBelowMainWindow);
    // Below a maximised or tall main window there is no room left.
    KeepOnScreen(*this, ScreenRule::OwnersScreen);
}

void CPWideDlg::OnClose()
{
    // Read before the lock is taken, so that the lock is held only for the store.
    const WindowPlacement placement = GetWindowPlacement(*this);
    const BlocksLock lock;
    theApp.pWindowStates->scopeWindow = placement;
}

// Escape hides the window as the menu does, and it comes back where it was.
void CPWideDlg::OnCancel()
{
    OnClose();
    CDialogExt::OnCancel();
}

void CPWideDlg::ClearScope()
{
    scope->Clear();
    SetDlgItemText(Temperature, "");
    SetDlgItemText(Voltage, "");
}

void CPWideDlg::UpdateSpectrum(std::span<const std::uint8_t> block, int channelHint, int traceLength,
                               bool redraw)
{
    scope->AddSpectrum(block, channelHint, traceLength, redraw);
    const LoggerReadback readback = SnapshotReadback();
    int highTemp = 0;
    // A replayed record was measured with the sonde named in its well header, not with the one set
    // up now, so the temperature range follows the header in replay mode.
    if (theApp.pStateFlags->replayMode) {
        const BlocksLock lock;
        highTemp = theApp.WellHeader(lock).HighTemp;
    } else {
        highTemp = SnapshotSondes().highTemp;
    }
    // The raw step is 0.5 for a high-temperature sonde and 0.25 otherwise: raw 200 shows as 100.00
    // or as 50.00.
    SetDlgItemText(Temperature, FormatFixed(readback.temperatureRaw * (highTemp == 1 ? 0.5 : 0.25), 2));
    if (theApp.pStateFlags->playerMode) {
        // Replayed records carry no high voltage of their own.
        voltageLabel_->SetBkColor(kReplayColour);
        SetDlgItemText(Voltage, "-");
    } else {
        voltageLabel_->SetBkColor(kLiveLabelColour);
        SetDlgItemText(Voltage, FormatWithFixedFormat(VoltageOf(readback.hvRaw), "%6.1f"));
    }
}

bool CPWideDlg::AutoPrintOn()
{
    return g_autoPrintScope;
}

bool CPWideDlg::ToggleAutoPrint()
{
    g_autoPrintScope = !g_autoPrintScope;
    return g_autoPrintScope;
}

void CPWideDlg::PrintScope(bool automatic)
{
    if (automatic && !g_autoPrintScope) {
        return;
    }
    scope->PrintDrawer();
}

// Acts by the control that has the focus. In the cursor field it takes over the typed energy and
// the window stays open; only on the Close button does it reach the base class. Anywhere else it
// does nothing.
void CPWideDlg::OnOK()
{
    const int focus = GetFocusId();
    if (focus == Cursor) {
        OnKillfocusCursorEnergy();
    } else if (focus == Close) {
        CDialogExt::OnOK();
    }
}

void CPWideDlg::OnCommand(int id, std::intptr_t value)
{
    // The picture reports a cursor it has moved. The level is already in the settings, so the
    // field is only written again from there.
    if (id == CWaveCtrl::kCursorChangedCommand) {
        ShowCursorEnergy();
        return;
    }
    if (id == AutoCompensation) {
        OnAutoCompensation();
        return;
    }
    CDialogExt::OnCommand(id, value);
}

void CPWideDlg::OnControlNotify(int id, int code)
{
    if (id == Cursor && code == EN_KILLFOCUS) {
        OnKillfocusCursorEnergy();
    } else if (id == FullScale && code == CBN_SELCHANGE) {
        OnSelchangeCps();
    } else if (id == Spot && code == CBN_SELCHANGE) {
        OnSelchangeSpot();
    } else {
        CDialogExt::OnControlNotify(id, code);
    }
}

void CPWideDlg::OnNotify(int id, const ControlNotification& notification)
{
    // Mouse notifications from another control, or with a value other than the one SetScopeSession
    // gave out, must not move this window.
    if (id != ScopeControl || notification.value != sessionValue) {
        return;
    }
    const QPoint at(notification.x, notification.y);
    if (notification.code == CWaveCtrl::kNotifyLButtonDown) {
        DragStart(at);
    } else if (notification.code == CWaveCtrl::kNotifyLButtonUp) {
        dragPending_ = false;
    } else if (notification.code == CWaveCtrl::kNotifyMouseMove) {
        DragMove(notification.keys, at);
    }
}

void CPWideDlg::ShowCursorEnergy()
{
    // The setting counts hundredths of a MeV: level 66 shows as 0.66.
    SetDlgItemText(Cursor, FormatFixed(g_settings.scopeCursorLevel / 100.0, 2));
}

// An entry that is no number, or for which CursorLevelOfEntry gives no level, leaves the setting
// alone. The field is rewritten in either case, so it ends up showing the level in force.
void CPWideDlg::OnKillfocusCursorEnergy()
{
    double value = 0.0;
    if (GetDlgItemDouble(Cursor, &value)) {
        if (const std::optional<int> level = CursorLevelOfEntry(value)) {
            g_settings.scopeCursorLevel = *level;
            scope->InvalidateScope();
        }
    }
    ShowCursorEnergy();
}

// Without calibration the compensation is forced to automatic and both controls are locked. The
// state timer calls this again every 250 ms, so a change of calibrationOn made elsewhere shows
// here without further notice.
void CPWideDlg::ApplyCompensationRule()
{
    if (g_settings.calibrationOn) {
        EnableDlgItem(AutoCompensation, true);
        const bool automatic = g_settings.autoTempOn != 0;
        CheckDlgButton(AutoCompensation, automatic ? 1 : 0);
        EnableDlgItem(VoltageSpin, !automatic);
    } else {
        EnableDlgItem(AutoCompensation, false);
        EnableDlgItem(VoltageSpin, false);
        CheckDlgButton(AutoCompensation, 1);
        g_settings.autoTempOn = 1;
    }
}

void CPWideDlg::OnAutoCompensation()
{
    const bool automatic = IsDlgButtonChecked(AutoCompensation) != 0;
    g_settings.autoTempOn = automatic ? 1 : 0;
    const std::vector<std::uint8_t> offsets = automatic ? SnapshotEhtOffsets() : std::vector<std::uint8_t>{};
    // An index past the end of the offsets gives 0 below, which is also what an empty table gives.
    // In manual mode the table is not consulted and the operator's own value is used.
    const int index = EhtOffsetIndex(CurrentSondeIndex(), 127);
    {
        const BlocksLock lock;
        theApp.Params(lock).ehtValue = automatic
                                           ? (index < static_cast<int>(offsets.size()) ? offsets[index] : 0)
                                           : g_settings.manualEhtComp.load();
    }
    EnableDlgItem(VoltageSpin, !automatic);
    SaveScopeSettings();
}

void CPWideDlg::OnSelchangeCps()
{
    const int selection = fullScaleCombo_.GetCurSel();
    if (selection < 0) {
        return;
    }
    const auto level = static_cast<std::uint16_t>(fullScaleCombo_.GetItemData(selection));
    if (!IsListedFullScale(level)) {
        return;
    }
    g_settings.scopeMaximumLevel = level;
    SaveScopeSettings();
    scope->InvalidateScope();
}

void CPWideDlg::OnSelchangeSpot()
{
    const int selection = spotCombo_.GetCurSel();
    if (selection < 0) {
        return;
    }
    // Kept to recognise the step from Live to Stack or Both, the only change that clears the
    // picture. Going from Stack to Both, or back to Live, does not.
    const int old = g_settings.scopeSpotType;
    g_settings.scopeSpotType = static_cast<int>(spotCombo_.GetItemData(selection) & 0xFFFF);
    SaveScopeSettings();
    scope->InvalidateScope();
    if (old == 0 && g_settings.scopeSpotType != 0) {
        scope->Clear();
    }
}

void CPWideDlg::OnVScroll(int code, int pos, int id)
{
    if (id == VoltageSpin) {
        OnVoltageSpin(code);
    } else if (id == CursorSpin) {
        OnCursorSpin(code);
    }
    CDialogExt::OnVScroll(code, pos, id);
}

// Works in manual mode only. While an arrow is held, each step changes just the setting and the
// label; the end of the scroll stores the value for the logger, sends the command once and saves
// the settings. The limits at 0 and 255 keep the byte from wrapping round.
void CPWideDlg::OnVoltageSpin(int code)
{
    if (g_settings.autoTempOn != 0) {
        return;
    }
    const int value = g_settings.manualEhtComp;
    if (code == SB_LINEUP && value < 255) {
        g_settings.manualEhtComp = static_cast<std::uint8_t>(value + 1);
    } else if (code == SB_LINEDOWN && value > 0) {
        g_settings.manualEhtComp = static_cast<std::uint8_t>(value - 1);
    } else if (code == SB_ENDSCROLL) {
        {
            const BlocksLock lock;
            theApp.Params(lock).ehtValue = g_settings.manualEhtComp;
        }
        if (commands) {
            commands->SendCmd9();
        }
        SaveScopeSettings();
    }
    // A colour of its own marks the figure as the chosen value. The next UpdateSpectrum puts back
    // the measured voltage and its colour.
    voltageLabel_->SetBkColor(kManualVoltageColour);
    SetDlgItemText(Voltage, FormatWithFixedFormat(VoltageOf(g_settings.manualEhtComp), "%6.1f"));
}

// The steps are made on the field's text, 0.01 at a time: upwards no further than 3.00, downwards
// no lower than 0.06. The setting and the picture follow only at the end of the scroll, when the
// text left by the last step is read back.
void CPWideDlg::OnCursorSpin(int code)
{
    double value = 0.0;
    if (!GetDlgItemDouble(Cursor, &value)) {
        value = 0.0;
    }
    if (code == SB_LINEUP) {
        SetDlgItemText(Cursor, FormatFixed(std::min(value + 0.01, 3.0), 2));
    } else if (code == SB_LINEDOWN) {
        SetDlgItemText(Cursor, FormatFixed(std::max(value - 0.01, 0.06), 2));
    } else if (code == SB_ENDSCROLL) {
        if (const std::optional<int> level = CursorLevelOfEntry(value)) {
            g_settings.scopeCursorLevel = *level;
            scope->InvalidateScope();
        }
    }
}

// The timers are one-shot, so the state timer has to be set again on each tick. The start timer
// clears the window a second time, 100 ms after OnInitDialog, and only then starts the state
// timer.
void CPWideDlg::OnTimer(unsigned id)
{
    if (id == kStartTimer) {
        KillTimer(kStartTimer);
        ClearScope();
        SetTimer(kStateTimer, kFirstStatePeriodMs, TimerMode::OneShot);
    } else if (id == kStateTimer) {
        RefreshLabelColours();
        ApplyCompensationRule();
        SetTimer(kStateTimer, kStatePeriodMs, TimerMode::OneShot);
    } else if (id == kDragTimer) {
        DragEnd();
    }
}

void CPWideDlg::RefreshLabelColours()
{
    const bool replay = theApp.pStateFlags->replayMode;
    // The labels are recoloured only when the mode changes. Doing it on every tick would wipe out
    // the colours that UpdateSpectrum and OnVoltageSpin give the voltage label.
    if (replay == replayColours_) {
        return;
    }
    replayColours_ = replay;
    const COLORREF colour = replay ? kReplayColour : kLiveLabelColour;
    temperatureLabel_->SetBkColor(colour);
    voltageLabel_->SetBkColor(colour);
}

// Notes where the window was gripped. If no move follows within 100 ms, DragEnd drops the anchor,
// and a later move with the button still down takes its own position as the new one.
void CPWideDlg::DragStart(QPoint at)
{
    if (dragPending_) {
        return;
    }
    dragAnchor_ = at;
    SetTimer(kDragTimer, kDragPressMs, TimerMode::OneShot);
    dragPending_ = true;
}

void CPWideDlg::DragMove(unsigned keys, QPoint at)
{
    // Compares the whole button state, so a move with a second button held as well does not drag
    // the window.
    if (keys != Qt::LeftButton) {
        return;
    }
    KillTimer(kDragTimer);
    if (dragAnchor_.x() <= 0 || dragAnchor_.y() <= 0) {
        dragAnchor_ = at;
        dragPending_ = true;
    } else {
        // The positions are relative to the window, so the anchor stays fixed while the window
        // follows. With the anchor at (50, 20) and the pointer at (58, 23), the window moves by
        // (8, 3) and the pointer is over (50, 20) again.
        move(pos() + (at - dragAnchor_));
    }
    // Each move puts the end off by another 200 ms. The drag is over once the pointer has rested
    // that long, and DragEnd then restores the arrow cursor.
    SetTimer(kDragTimer, kDragPauseMs, TimerMode::OneShot);
    setCursor(Qt::SizeAllCursor);
}

void CPWideDlg::DragEnd()
{
    KillTimer(kDragTimer);
    dragPending_ = false;
    dragAnchor_ = QPoint(-1, -1);
    setCursor(Qt::ArrowCursor);
}

void CPWideDlg::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        DragStart(event->position().toPoint());
    }
}

void CPWideDlg::mouseMoveEvent(QMouseEvent* event)
{
    DragMove(static_cast<unsigned>(event->buttons()), event->position().toPoint());
}

void CPWideDlg::mouseReleaseEvent(QMouseEvent* /*event*/)
{
    // The anchor and the cursor shape are left to the drag timer, which is still running after a
    // press or a move.
    dragPending_ = false;
}
