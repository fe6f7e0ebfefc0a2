#include "export/LasExportDlg.h"

#include "header/MeasuredDepth.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"
#include "resources/LasExportIds.h"
#include "settings/Preferences.h"

using namespace LasExportId;

namespace {

int BoundEdit(int i, bool isStart)
{
    return isStart ? kWindows[i].startEdit : kWindows[i].endEdit;
}

std::size_t At(int i)
{
    return static_cast<std::size_t>(i);
}

} // namespace

void CLasExport::OnControlNotify(int id, int code)
{
    if (code != EN_KILLFOCUS || exporting_) {
        return;
    }
    if (id == FromDepth || id == ToDepth) {
        OnDepthEdited(id == FromDepth);
    } else if (const int start = WindowWith(&WindowControls::startEdit, id); start >= 0) {
        OnWindowBoundEdited(start, true);
    } else if (const int end = WindowWith(&WindowControls::endEdit, id); end >= 0) {
        OnWindowBoundEdited(end, false);
    }
}

// Enter checks the field it was typed into, as leaving the field would.
void CLasExport::OnOK()
{
    OnControlNotify(GetFocusId(), EN_KILLFOCUS);
}

void CLasExport::OnCurveBox(int id)
{
    const std::int32_t ticked = IsDlgButtonChecked(id) == 1 ? 1 : 0;
    if (id == LogSpeed) {
        g_settings.useSpeed = ticked;
    } else if (id == NaturalGamma) {
        g_settings.useNaturalGamma = ticked;
    } else {
        g_settings.useTemp = ticked;
    }
    SaveOptions();
    FollowTickedCurves();
}

void CLasExport::OnWindowBox(int i)
{
    const std::int32_t ticked = IsDlgButtonChecked(kWindows[i].box) == 1 ? 1 : 0;
    EnableWindowFields(i, ticked == 1);
    if (g_settings.useWindCps[At(i)] != ticked) {
        g_settings.useWindCps[At(i)] = ticked;
        SaveOptions();
    }
    FollowTickedCurves();
}

void CLasExport::EnableWindowFields(int i, bool enable)
{
    const WindowControls& window = kWindows[i];
    for (int id : {window.startEdit, window.startSpin, window.endEdit, window.endSpin}) {
        EnableDlgItem(id, enable);
    }
}

void CLasExport::ShowWindowBounds(int i)
{
    SetDlgItemDouble(BoundEdit(i, true), g_settings.windStartCps[At(i)], 2, false);
    SetDlgItemDouble(BoundEdit(i, false), g_settings.windEndCps[At(i)], 2, false);
}

void CLasExport::OnWindowBoundEdited(int i, bool isStart)
{
    double value = 0.0;
    if (!GetDlgItemDouble(BoundEdit(i, isStart), &value)) {
        ShowWindowBounds(i);
        return;
    }
    StoreWindowBound(i, isStart, value, true);
}

void CLasExport::StoreWindowBound(int i, bool isStart, double value, bool clamp)
{
    const LasWindowBounds stored{g_settings.windStartCps[At(i)], g_settings.windEndCps[At(i)]};
    const LasWindowBounds bounds =
        isStart ? StoreWindowStart(stored, value, clamp) : StoreWindowEnd(stored, value, clamp);
    g_settings.windStartCps[At(i)] = bounds.start;
    g_settings.windEndCps[At(i)] = bounds.end;
    SaveOptions();
    ShowWindowBounds(i);
}

// Each spin's position is its own id (its range is that one position), which
// tells the spins apart. The arrows only change the field; the release
// stores it.
void CLasExport::OnVScroll(int code, int pos, int id)
{
    CDialogExt::OnVScroll(code, pos, id);
    const int startWindow = WindowWith(&WindowControls::startSpin, pos);
    const bool isStart = startWindow >= 0;
    const int i = isStart ? startWindow : WindowWith(&WindowControls::endSpin, pos);
    if (exporting_ || i < 0) {
        return;
    }
    const int edit = BoundEdit(i, isStart);
    if (code != SB_LINEUP && code != SB_LINEDOWN && code != SB_ENDSCROLL) {
        return;
    }
    // A refused text steps from the stored bound.
    double value = isStart ? g_settings.windStartCps[At(i)] : g_settings.windEndCps[At(i)];
    GetDlgItemDouble(edit, &value);
    if (code == SB_ENDSCROLL) {
        StoreWindowBound(i, isStart, value, false);
        return;
    }
    SetDlgItemDouble(edit, StepWindowBound(value, isStart, code == SB_LINEUP), 2, false);
}

void CLasExport::OnDepthEdited(bool isFrom)
{
    if (rangeCheckBusy_) {
        return;
    }
    double* depth = isFrom ? &fromDepth_ : &toDepth_;
    GetDlgItemDouble(isFrom ? FromDepth : ToDepth, depth);
    CheckDepthRange(depth, isFrom);
}

void CLasExport::CheckDepthRange(double* depth, bool isFrom)
{
    if (rangeCheckBusy_) {
        return;
    }
    rangeCheckBusy_ = true;
    const LasDepthSpan span{shown_.first, shown_.last, info_.gridStep, shown_.decimals};
    const LasDepthCheck check = CheckLasDepth(span, *depth, isFrom, toDepth_);
    *depth = check.value;
    if (check.corrected) {
        AfxMessageBox(check.message, MB_ICONSTOP);
    }
    ShowDepths();
    rangeCheckBusy_ = false;
}

void CLasExport::ShowDepths()
{
    SetDlgItemDouble(ToDepth, toDepth_, shown_.decimals, false);
    SetDlgItemDouble(FromDepth, fromDepth_, shown_.decimals, false);
}

// A From or To that shows an end of the whole run moves with the curves
// ticked, as the Interval does: for a whole run they are the file's first and
// last line and its STEP. A depth typed inside the run stays.
void CLasExport::FollowTickedCurves()
{
    if (!runLoaded_) {
        return;
    }
    const LasWholeRunView before = shown_;
    shown_ = WholeRunView(info_, TickedMeasurePoints(CollectOptions()));
    const auto shows = [&before](double depth, double end) {
        return ShownDepthMm(depth, before.decimals) == ShownDepthMm(end, before.decimals);
    };
    if (shows(fromDepth_, before.first)) {
        fromDepth_ = shown_.first;
    }
    if (shows(toDepth_, before.last)) {
        toDepth_ = shown_.last;
    }
    SetDlgItemText(Interval, std::to_string(shown_.intervalMm));
    ShowDepths();
}

void CLasExport::ResetControls()
{
    runLoaded_ = false;
    for (int id : {LogSpeed, NaturalGamma, Temp}) {
        EnableDlgItem(id, false);
        CheckDlgButton(id, 0);
    }
    for (int id : {ReverseDepth, FromDepth, ToDepth, Start}) {
        EnableDlgItem(id, false);
    }
    RefreshWindowControls();
}

// The stored window choices stay as they are: the next load ticks the boxes
// from them, and the settings file must not lose them meanwhile.
void CLasExport::RefreshWindowControls()
{
    for (int i = 0; i < kLasWindows; ++i) {
        CheckDlgButton(kWindows[i].box, 0);
        EnableDlgItem(kWindows[i].box, false);
        EnableWindowFields(i, false);
    }
}

void CLasExport::SaveOptions()
{
    host_.prefs.SaveLasExportOptions();
}
