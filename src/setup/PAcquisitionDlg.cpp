/*
 * Takes the user's choice of sampling intervals and trace length to the parameters, the logger and
 * the settings. A change in a list arrives in OnControlNotify, and its handler reads the item's
 * data, stores it under BlocksLock, sends command 0x08 where the link and mode call for it, then
 * saves and resets the displays. With the link powered, each change also starts a timer whose
 * check compares the trace length with later spectrum frames. UpdateFromParameters goes the other
 * way, from the parameters to the lists.
 */
#include "setup/PAcquisitionDlg.h"

#include "app/BlockSnapshots.h"
#include "app/ZEV.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"
#include "resources/AcquisitionPageIds.h"
#include "ui/base/ColorStaticST.h"

using namespace AcquisitionPageId;

const char* const g_msgTraceLengthEcho = "Warning consign error.\n Trace lenght ";

namespace {

struct ListItem
{
    const char* text;
    int data;
};
// The data is in seconds, while timeInterval holds a thousand times that: 5 is stored as 5000.
constexpr ListItem kTimeItems[] = {{" 1 Sec", 1}, {" 2 Sec", 2}, {" 5 Sec", 5}};
constexpr ListItem kDepthItems[] = {{"  10", 10}, {"  20", 20}, {"  50", 50}, {" 100", 100}};
constexpr ListItem kTraceItems[] = {{"250 Samples (12Kev.)", 1}, {"500 Samples ( 6Kev.)", 2}};

template <std::size_t N> void Fill(QWidget* combo, const ListItem (&items)[N])
{
    CComboBox list(combo);
    for (const ListItem& item : items) {
        list.SetItemData(list.AddString(item.text), item.data);
    }
}

// The item whose data is `data`, or no selection.
void SelectByData(QWidget* combo, int data)
{
    CComboBox list(combo);
    int found = -1;
    for (int i = 0; i < list.GetCount(); ++i) {
        if (list.GetItemData(i) == data) {
            found = i;
        }
    }
    list.SetCurSel(found);
}

CColorStaticST* MakeReadbackStatic(QWidget* placeholder)
{
    auto* label = new CColorStaticST();
    // A label that could not be attached is deleted here, and the null result is kept by the page;
    // ShowCountTime tests for it before it sets the colour.
    if (!label->Attach(placeholder)) {
        delete label;
        return nullptr;
    }
    label->SetTextColor(RGB(0, 0, 0));
    label->SetBkColor(RGB(255, 255, 0));
    return label;
}

} // namespace

CPAcquisitionDlg::CPAcquisitionDlg(QWidget* parent) : CDialogExt(kAcquisitionPageTemplateId, parent) {}

CPAcquisitionDlg::~CPAcquisitionDlg()
{
    HWND self = GetSafeHwnd();
    // Clears the published handle only if it is still this page's own; a handle that another page
    // has put there since stays.
    g_published.hwndAcquisitionPage.compare_exchange_strong(self, 0);
}

bool CPAcquisitionDlg::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    FillLists();
    SelectIntervals(SnapshotParams());
    CComboBox(GetDlgItem(TraceLength)).SetCurSel(0);
    retries_ = 0;
    countTime_ = MakeReadbackStatic(GetDlgItem(CountTimeReadback));
    depthInterval_ = MakeReadbackStatic(GetDlgItem(DepthReadback));
    // Published last, once the lists are filled and the read-back labels made, so that whoever
    // picks up the handle finds a finished page.
    g_published.hwndAcquisitionPage = GetSafeHwnd();
    return true;
}

void CPAcquisitionDlg::FillLists()
{
    Fill(GetDlgItem(TimeSampling), kTimeItems);
    Fill(GetDlgItem(DepthSampling), kDepthItems);
    Fill(GetDlgItem(TraceLength), kTraceItems);
}

void CPAcquisitionDlg::SelectIntervals(const AcquisitionParams& params)
{
    // Whole seconds: 2000 selects the item with data 2, while 3000 matches no item and leaves the
    // list without a selection.
    SelectByData(GetDlgItem(TimeSampling), params.timeInterval / 1000);
    SelectByData(GetDlgItem(DepthSampling), params.depthInterval);
}

bool CPAcquisitionDlg::UpdateFromParameters()
{
    const AcquisitionParams params = SnapshotParams();
    // Trace length 2 is the second row; any other value shows the first.
    CComboBox(GetDlgItem(TraceLength)).SetCurSel(params.traceLength == 2 ? 1 : 0);
    SelectIntervals(params);
    EnableDlgItem(DepthSampling, !theApp.pStateFlags->playerRunning);
    // The Logger Setup window's next tick enables it again unless a powered
    // recording runs.
    EnableDlgItem(TimeSampling, false);
    return true;
}

int CPAcquisitionDlg::SelectedData(int comboId) const
{
    CComboBox list(GetDlgItem(comboId));
    const int selected = list.GetCurSel();
    // -1 can stand for "nothing selected" because the data in all three lists is positive. The
    // handlers then return before they store or send anything.
    return selected < 0 ? -1 : static_cast<int>(list.GetItemData(selected));
}

void CPAcquisitionDlg::OnControlNotify(int id, int code)
{
    if (code == CBN_SELCHANGE && id == TimeSampling) {
        OnCbnSelchangeTimeSampling();
    } else if (code == CBN_SELCHANGE && id == DepthSampling) {
        OnCbnSelchangeDepthSampling();
    } else if (code == CBN_SELCHANGE && id == TraceLength) {
        OnCbnSelchangeTraceLength();
    } else {
        CDialogExt::OnControlNotify(id, code);
    }
}

void CPAcquisitionDlg::OnCbnSelchangeTimeSampling()
{
    const int seconds = SelectedData(TimeSampling);
    if (seconds < 0) {
        return;
    }
    {
        // The inner block releases the lock before the command, the save and the display reset
        // run.
        const BlocksLock lock;
        theApp.Params(lock).timeInterval = static_cast<std::uint16_t>(seconds * 1000);
    }
    SendIfBelongsToMode(true);
    SaveAndReset();
}

void CPAcquisitionDlg::OnCbnSelchangeDepthSampling()
{
    const int centimetres = SelectedData(DepthSampling);
    if (centimetres < 0) {
        return;
    }
    {
        const BlocksLock lock;
        theApp.Params(lock).depthInterval = static_cast<std::uint16_t>(centimetres);
    }
    SendIfBelongsToMode(false);
    SaveAndReset();
}

void CPAcquisitionDlg::OnCbnSelchangeTraceLength()
{
    const int traceLength = SelectedData(TraceLength);
    if (traceLength < 0) {
        return;
    }
    {
        const BlocksLock lock;
        theApp.Params(lock).traceLength = traceLength;
    }
    ApplySampling();
}

void CPAcquisitionDlg::ApplySampling()
{
    // Unlike an interval, the trace length is sent in either recording mode.
    if (LinkedAndPowered()) {
        services_.Send(0x08);
        StartVerifyTimer();
    }
    SaveAndReset();
}

// An interval of the other mode waits for the next power-on; the trace
// length is checked all the same.
void CPAcquisitionDlg::SendIfBelongsToMode(bool timeInterval)
{
    if (!LinkedAndPowered()) {
        return;
    }
    const bool timeMode = SnapshotParams().recordingMode == RecModeTime;
    // In time mode a new time interval compares true with true and is sent; a new depth interval
    // compares true with false and is only stored.
    if (timeMode == timeInterval) {
        services_.Send(0x08);
    }
    StartVerifyTimer();
}

void CPAcquisitionDlg::SaveAndReset()
{
    // Reached with or without a powered link, so a choice made offline is saved as well.
    services_.Save();
    services_.ResetDisplays();
}

void CPAcquisitionDlg::OnTimer(unsigned id)
{
    if (id == kVerifyTimer) {
        OnVerifyTimer();
    } else {
        CDialogExt::OnTimer(id);
    }
}
