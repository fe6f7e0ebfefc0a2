/*
 * Turns edits on the page into changes of the shared parameter and sonde tables, which are written
 * under BlocksLock and then saved through prefs_. A new voltage or another sonde is also sent to
 * the logger, while the count scale and averaging settings are only stored and saved. Arrow clicks
 * change just the displayed number, and the end of the scroll commits it. The controls are
 * attached in OnInitDialog, which has to run before the handlers use them. Import and removal
 * change the same table and then call FillSondeList to rebuild the list.
 */
#include "setup/PProbeDlg.h"

#include <cstdio>
#include <mutex>

#include "app/BlockSnapshots.h"
#include "app/ZEV.h"
#include "link/USB.h"
#include "platform/MessageBox.h"
#include "resources/ProbePageIds.h"
#include "settings/NumberText.h"
#include "settings/Preferences.h"
#include "ui/base/ColorStaticST.h"

using namespace ProbePageId;

namespace {

constexpr int kMinVoltage = 80, kMaxVoltage = 100;
constexpr int kMinAverage = 1, kMaxAverage = 50;
// Also the values stored as item data, so SelectMaxCps can find an entry by its number instead of
// its text.
constexpr int kMaxCpsItems[] = {10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000};
// System colours of a highlighted and of a plain button face.
constexpr COLORREF kHighlight = 0x00FFFFFF;
constexpr COLORREF kButtonFace = 0x00F0F0F0;

std::string SondeItem(const SondeRecord& record)
{
    if (record.IsFree()) {
        return "-";
    }
    // Serial number 42 becomes "0042". Sixteen bytes hold any 32-bit int with its sign and
    // terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%04d", record.SerialNumber);
    return text;
}

} // namespace

CPProbeDlg::CPProbeDlg(CPreferences& prefs, CUSB& usb, QWidget* parent)
    : CDialogExt(kProbePageTemplateId, parent), prefs_(prefs), usb_(usb)
{
}

bool CPProbeDlg::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    usedSondes = 0;
    sondeList_.Attach(GetDlgItem(Sonde));
    maxCps_.Attach(GetDlgItem(MaxCps));
    // Must exist before ShowAverageState below, which uses the pointer without a null test.
    averageCount_ = new CColorStaticST();
    averageCount_->Attach(GetDlgItem(AverageCount));
    // A range whose two ends are the control's own id pins the scroll position to that id.
    // OnVScroll relies on this to tell from pos which arrows were clicked.
    CScrollBar(GetDlgItem(VoltageArrows)).SetScrollRange(VoltageArrows, VoltageArrows);
    CScrollBar(GetDlgItem(AverageArrows)).SetScrollRange(AverageArrows, AverageArrows);
    AcquisitionParams params;
    {
        // The display mode is set and the parameters are copied under one lock, so the copy used
        // below already includes the change.
        const BlocksLock lock;
        theApp.Params(lock).gammaDisplayMode = 1;
        params = theApp.Params(lock);
    }
    SetDlgItemText(AverageCount, std::to_string(params.gammaFilter));
    CheckDlgButton(Average, params.gammaIsAverage ? BST_CHECKED : BST_UNCHECKED);
    ShowAverageState(params.gammaIsAverage != 0);
    FillSondeList();
    for (const int items : kMaxCpsItems) {
        maxCps_.SetItemData(maxCps_.AddString(std::to_string(items)), items);
    }
    maxCps_.SetCurSel(0);
    SelectMaxCps();
    return true;
}

bool CPProbeDlg::UpdateVoltage()
{
    SetDlgItemNumber(Voltage, SnapshotSondes().voltage, kMinVoltage, kMaxVoltage);
    // While the player is running, the voltage is shown but cannot be edited by typing or by the
    // arrows.
    const bool editable = !theApp.pStateFlags->playerRunning;
    EnableDlgItem(Voltage, editable);
    EnableDlgItem(VoltageArrows, editable);
    return true;
}

void CPProbeDlg::FillSondeList()
{
    if (!IsBuilt()) {
        return;
    }
    const SondeTable sondes = SnapshotSondes();
    sondeList_.ResetContent();
    // Counted afresh on each fill, as the function runs again after an import or a removal.
    usedSondes = 0;
    for (int slot = 0; slot < kSondeSlots; ++slot) {
        sondeList_.AddString(SondeItem(sondes.records[slot]));
        usedSondes += sondes.records[slot].IsFree() ? 0 : 1;
    }
    sondeList_.SetCurSel(sondes.currentIndex);
    // More than 9 used slots means all ten are taken. This function only disables "Add";
    // OnBnClickedRemove enables it again once a slot is free.
    if (usedSondes > 9) {
        EnableDlgItem(Add, false);
    }
}

void CPProbeDlg::SelectMaxCps()
{
    const int gammaMax = SnapshotParams().gammaMax;
    for (int i = 0; i < maxCps_.GetCount(); ++i) {
        // A stored 500 selects index 5. A value that is not in the list falls through to the first
        // entry, but only on the page: the stored parameter keeps its value.
        if (maxCps_.GetItemData(i) == gammaMax) {
            maxCps_.SetCurSel(i);
            return;
        }
    }
    maxCps_.SetCurSel(0);
}

void CPProbeDlg::OnCommand(int id, std::intptr_t value)
{
    switch (id) {
    case Average:
        OnBnClickedAverage();
        break;
    case Set:
        OnBnClickedSet();
        break;
    case Add:
        OnBnClickedAdd();
        break;
    case Remove:
        OnBnClickedRemove();
        break;
    // Sent when the scale was changed elsewhere; the list follows the stored value without saving
    // it again.
    case Notify::GammaMaxChanged:
        SelectMaxCps();
        break;
    default:
        CDialogExt::OnCommand(id, value);
    }
}

void CPProbeDlg::OnControlNotify(int id, int code)
{
    if (code == EN_KILLFOCUS && id == Voltage) {
        OnEnKillfocusVoltage();
    } else if (code == CBN_SELCHANGE && id == Sonde) {
        OnCbnSelchangeSonde();
    } else if (code == CBN_SELCHANGE && id == MaxCps) {
        OnCbnSelchangeMaxCps();
    }
}

void CPProbeDlg::OnOK()
{
    // Enter commits the voltage only while its field has the focus; in another control it does
    // nothing.
    if (GetFocusId() == Voltage) {
        OnEnKillfocusVoltage();
    }
}

void CPProbeDlg::OnBnClickedSet()
{
    // OnOK acts only on the focused field, so the focus has to move to the voltage first.
    GotoDlgCtrl(Voltage);
    OnOK();
}

void CPProbeDlg::OnEnKillfocusVoltage()
{
    int volts = 0;
    // Text that is no number puts the stored voltage back without a message; a number out of range
    // gets the message in ApplyVoltage.
    if (!GetDlgItemNumber(Voltage, &volts)) {
        UpdateVoltage();
        return;
    }
    ApplyVoltage(volts);
}

// Typing and the arrows alike: a voltage outside the sonde's range is never
// stored or sent.
void CPProbeDlg::ApplyVoltage(int volts)
{
    if (volts < kMinVoltage || volts > kMaxVoltage) {
        AfxMessageBox("Bad entered value");
        UpdateVoltage();
        return;
    }
    {
        // The voltage lives in two places, the table's working value and the current sonde's
        // record. Both change under one lock, and the record is skipped when no valid slot is
        // current. The lock ends before the save and the send.
        const BlocksLock lock;
        SondeTable& sondes = theApp.Sondes(lock);
        sondes.voltage = volts;
        if (sondes.currentIndex >= 0 && sondes.currentIndex < kSondeSlots) {
            sondes.records[sondes.currentIndex].Voltage = volts;
        }
    }
    prefs_.SaveParameters();
    SendVoltageOrSonde();
}

void CPProbeDlg::SendVoltageOrSonde()
{
    // The choice depends on the power state at the moment of sending, so both callers store their
    // change first.
    if (theApp.link.sondePowered) {
        usb_.SendCmd8();
    } else {
        usb_.SendCmd1();
    }
}

void CPProbeDlg::OnVScroll(int code, int pos, int id)
{
    if (pos == AverageArrows) {
        StepAverageCount(code);
        return;
    }
    if (pos != VoltageArrows) {
        CDialogExt::OnVScroll(code, pos, id);
        return;
    }
    int volts = 0;
    if (!GetDlgItemNumber(Voltage, &volts)) {
        return;
    }
    // Each step changes only the field. Going from 90 to 93 by holding the arrow shows 91, 92 and
    // 93, but stores, saves and sends once, when the scroll ends.
    if (code == SB_LINEUP) {
        SetDlgItemNumber(Voltage, volts + 1, kMinVoltage, kMaxVoltage);
    } else if (code == SB_LINEDOWN) {
        SetDlgItemNumber(Voltage, volts - 1, kMinVoltage, -1);
    } else if (code == SB_ENDSCROLL) {
        ApplyVoltage(volts);
    }
}

void CPProbeDlg::StepAverageCount(int code)
{
    // The label text is the working value between steps; the stored filter length is not read
    // here. At 50 a step up stays at 50, and at 1 a step down stays at 1.
    const int count = ParseIntPrefix(GetDlgItemText(AverageCount));
    if (code == SB_LINEUP || code == SB_LINEDOWN) {
        const int next = std::clamp(count + (code == SB_LINEUP ? 1 : -1), kMinAverage, kMaxAverage);
        SetDlgItemText(AverageCount, std::to_string(next));
    } else if (code == SB_ENDSCROLL && count >= kMinAverage && count <= kMaxAverage) {
        {
            const BlocksLock lock;
            theApp.Params(lock).gammaFilter = count;
        }
        prefs_.SaveParameters();
    }
}

void CPProbeDlg::ShowAverageState(bool on)
{
    averageCount_->SetBkColor(on ? kHighlight : kButtonFace);
    EnableDlgItem(AverageArrows, on);
}

void CPProbeDlg::OnBnClickedAverage()
{
    const bool on = IsDlgButtonChecked(Average) == BST_CHECKED;
    {
        const BlocksLock lock;
        theApp.Params(lock).gammaIsAverage = on ? 1 : 0;
    }
    ShowAverageState(on);
    prefs_.SaveParameters();
}

void CPProbeDlg::OnCbnSelchangeMaxCps()
{
    const int selected = maxCps_.GetCurSel();
    if (selected < 0) {
        return;
    }
    {
        const BlocksLock lock;
        // The largest entry, 50000, is below 65536, so the mask leaves the listed values
        // unchanged.
        theApp.Params(lock).gammaMax = static_cast<int>(maxCps_.GetItemData(selected) & 0xFFFF);
    }
    prefs_.SaveParameters();
}

void CPProbeDlg::OnCbnSelchangeSonde()
{
    int slot = sondeList_.GetCurSel();
    // Only the ten slots exist: anything else falls back to the first.
    if (slot < 0 || slot >= kSondeSlots) {
        slot = 0;
    }
    {
        const BlocksLock lock;
        // Selection comes first, because the title, the save, the voltage display and the send
        // below all work from the table it changes.
        SelectSondeSlot(theApp.Sondes(lock), theApp.Params(lock), slot);
    }
    services_.ScopeTitle(g_scopeTitle);
    prefs_.SaveParameters();
    UpdateVoltage();
    SondesChanged();
    SendVoltageOrSonde();
}

void CPProbeDlg::SondesChanged()
{
    SendCommand(g_published.hwndCommPage, Notify::SondeChanged);
    SendCommand(g_published.hwndDepthPanel, Notify::SondeChanged);
}
