/*
 * Edits the link settings of the communication page and shows the state of the link through LEDs.
 * Leaving a field, Enter, the set button and the end of an arrow scroll lead to CommitField, which
 * reads the number and hands it to a Store method; that checks the range, writes the parameters
 * and the current sonde's record under one lock, saves, and sends a command. The uphole limit in
 * maxUpholeDrive_ follows the baud divisor, so it has to be renewed before an uphole drive is
 * shown or checked. Frame notifications and a timer that runs while the page is visible drive the
 * LEDs.
 */
#include "setup/PCommDlg.h"

#include <QPixmap>
#include <chrono>
#include <thread>

#include "app/BlockSnapshots.h"
#include "app/FreeHelpers.h"
#include "app/ZEV.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"
#include "resources/CommPageIds.h"
#include "resources/IconIds.h"
#include "resources/Icons.h"
#include "ui/base/ColorStaticST.h"

using namespace CommPageId;

const char* const g_msgBadGain = "Bad entered value";
const char* const g_msgBadDownholeDrive = "Bad DownHole entered value !!!\nMin:5 Max:60";

namespace {

constexpr COLORREF kLiveColour = RGB(255, 255, 0);
constexpr COLORREF kReplayColour = RGB(0, 255, 255);
// MaxUpholeDrive turns this divisor into 60, the same limit that InitControls starts with.
constexpr int kSpeedDivisor = 20;
constexpr int kMinDrive = 5;
constexpr int kMaxDownholeDrive = 60;
constexpr int kMaxGain = 40;

std::uint8_t FrameStatus()
{
    return SnapshotAcqState().frameStatus;
}

CColorStaticST* MakeColourStatic(QWidget* placeholder, COLORREF text, COLORREF background)
{
    auto* label = new CColorStaticST();
    if (!label->Attach(placeholder)) {
        delete label;
        return nullptr;
    }
    label->SetTextColor(text);
    label->SetBkColor(background);
    return label;
}

} // namespace

CPCommDlg::CPCommDlg(QWidget* parent) : CDialogExt(kCommPageTemplateId, parent) {}

CPCommDlg::~CPCommDlg()
{
    HWND self = GetSafeHwnd();
    // The exchange succeeds only while the published handle is this page's, so a successor's
    // handle is not wiped out.
    g_published.hwndCommPage.compare_exchange_strong(self, 0);
}

bool CPCommDlg::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    InitControls();
    SetLabels();
    UpdateFromParameters();
    // CommitField turns entries away while busy_ is set, so it is cleared after the fields have
    // been filled.
    busy_ = false;
    // A page that is already visible starts its LED timer here; a hidden one gets it from
    // OnShowWindow.
    if (isVisible()) {
        SetTimer(kLedTimer, kLedPeriodMs);
    }
    // Comes after the controls, labels and values are in place, so that a notification sent to
    // this handle meets a complete page.
    g_published.hwndCommPage = GetSafeHwnd();
    return true;
}

void CPCommDlg::OnShowWindow(bool show)
{
    // The LED tick only works while the page shows: hidden, its timer would
    // wake the program sixteen times a second for nothing.
    if (show) {
        SetTimer(kLedTimer, kLedPeriodMs);
    } else {
        KillTimer(kLedTimer);
    }
}

void CPCommDlg::InitControls()
{
    CComboBox speed(GetDlgItem(Speed));
    speed.AddString("31250");
    // SelectSpeed and OnCbnSelchangeSpeed work with this divisor, not with the text of the item.
    speed.SetItemData(0, kSpeedDivisor);
    speed.EnableWindow(false);
    SetLed(DownholeValidLed, IconId::UnlitRedLed);
    ShowLeds();
    baudReadback_ = MakeColourStatic(GetDlgItem(BaudReadback), RGB(0, 0, 0), kLiveColour);
    upDriveReadback_ = MakeColourStatic(GetDlgItem(UpholeDriveReadback), RGB(0, 0, 0), kLiveColour);
    upDriveMax_ = MakeColourStatic(GetDlgItem(UpholeDriveMax), RGB(255, 0, 0), kDefaultColor);
    readbackColourLive_ = 1;
    for (int id : {DownholeDriveArrows, UpholeGainArrows, UpholeDriveArrows}) {
        // Lower and upper bound are the same number, so the bar carries no value of its own;
        // StepArrows counts from the number in the field.
        CScrollBar(GetDlgItem(id)).SetScrollRange(id, id);
    }
    maxUpholeDrive_ = 60;
    retries_ = 0;
}

void CPCommDlg::SetLabels()
{
    if (!IsBuilt()) {
        return;
    }
    SetDlgItemText(SpeedLabel, "&Communication Speed");
    SetDlgItemText(DownholeDriveLabel, "&Downhole Signal Drive");
    SetDlgItemText(UpholeDriveLabel, "&Uphole Signal Drive");
    SetDlgItemText(UpholeGainLabel, "Uphole Receiver &Gain");
}

bool CPCommDlg::UpdateFromParameters()
{
    const AcquisitionParams params = SnapshotParams();
    SelectSpeed(params.upBaudDivisor);
    // Worked out before the uphole field is filled, because it is that field's upper bound below.
    maxUpholeDrive_ = MaxUpholeDrive(params.upBaudDivisor);
    ShowMaxUpholeDrive();
    SetDlgItemNumber(UpholeDrive, params.upholeDrive, kMinDrive, static_cast<short>(maxUpholeDrive_));
    SetDlgItemNumber(DownholeDrive, params.downholeDrive, kMinDrive, kMaxDownholeDrive);
    SetDlgItemNumber(UpholeGain, params.upGain, 0, kMaxGain);
    // While the player runs, the number fields and their arrows are locked. The speed list is left
    // out here, as InitControls has disabled it.
    const bool enable = !theApp.pStateFlags->playerRunning;
    for (int id :
         {UpholeDrive, DownholeDrive, UpholeGain, DownholeDriveArrows, UpholeGainArrows, UpholeDriveArrows}) {
        EnableDlgItem(id, enable);
    }
    return true;
}

// A divisor that no item carries leaves the selection as it was.
void CPCommDlg::SelectSpeed(int divisor)
{
    CComboBox speed(GetDlgItem(Speed));
    for (int i = 0; i < speed.GetCount(); ++i) {
        if (speed.GetItemData(i) == divisor) {
            speed.SetCurSel(i);
        }
    }
}

void CPCommDlg::ShowMaxUpholeDrive()
{
    SetDlgItemText(UpholeDriveMax, "Max : " + std::to_string(maxUpholeDrive_));
}

// --- entries: typing, Enter, "&Set" and the end of an arrow scroll alike ---

bool CPCommDlg::ReadField(int id, int* value)
{
    // An unreadable field was already reported; it changes nothing.
    return GetDlgItemNumber(id, value);
}

// The single way from a field to the parameters. A message box opened by a Store method can take
// the focus and so bring a second EN_KILLFOCUS for the same field; busy_ makes that nested call
// return at once. Every path past the guard must therefore reach the line that clears it.
void CPCommDlg::CommitField(Field field, bool verify)
{
    if (busy_) {
        return;
    }
    busy_ = true;
    const int id = field == Field::Gain            ? UpholeGain
                   : field == Field::DownholeDrive ? DownholeDrive
                                                   : UpholeDrive;
    int value = 0;
    if (ReadField(id, &value)) {
        if (field == Field::Gain) {
            StoreGain(value);
        } else if (field == Field::DownholeDrive) {
            StoreDownholeDrive(value);
        } else {
            StoreUpholeDrive(value);
        }
        // Depends on the field having been readable, not on the Store method having accepted the
        // value.
        if (verify) {
            StartVerifyTimer();
        }
    }
    busy_ = false;
}

void CPCommDlg::StoreGain(int value)
{
    // Both ends are allowed: 0 and 40 are stored, -1 and 41 are reported and change nothing.
    if (value < 0 || value > kMaxGain) {
        AfxMessageBox(g_msgBadGain);
        return;
    }
    {
        // One lock covers both writes, so no other holder of the lock sees the parameters and the
        // sonde's record disagree. It is released before the save and the command.
        const BlocksLock lock;
        theApp.Params(lock).upGain = value;
        theApp.Sondes(lock).records[theApp.Sondes(lock).currentIndex].UpGain = value;
    }
    services_.Save();
    services_.Send(0x03);
}

void CPCommDlg::StoreDownholeDrive(int value)
{
    if (value < kMinDrive || value > kMaxDownholeDrive) {
        AfxMessageBox(g_msgBadDownholeDrive);
        // Puts the stored drive back in place of the refused entry.
        SetDlgItemNumber(DownholeDrive, SnapshotParams().downholeDrive, -1, -1);
        return;
    }
    {
        const BlocksLock lock;
        theApp.Params(lock).downholeDrive = value;
        theApp.Sondes(lock).records[theApp.Sondes(lock).currentIndex].DownholeComDataDrv = value;
    }
    services_.Save();
    services_.Send(0x03);
}

void CPCommDlg::StoreUpholeDrive(int value)
{
    // The upper bound moves with the baud divisor: with divisor 10 it is 40, and an entry of 45
    // that divisor 20 would accept is refused.
    if (value < kMinDrive || value > maxUpholeDrive_) {
        AfxMessageBox("Bad Uphole entered value\nMin:5 Max:" + std::to_string(maxUpholeDrive_) +
                      " for this Baudrate.");
        SetDlgItemNumber(UpholeDrive, SnapshotParams().upholeDrive, -1, -1);
        return;
    }
    {
        const BlocksLock lock;
        theApp.Params(lock).upholeDrive = value;
        theApp.Sondes(lock).records[theApp.Sondes(lock).currentIndex].UpholePulseWidth = value;
    }
    services_.Save();
    // The uphole drive goes out with the same command as the baud divisor, while the gain and the
    // downhole drive use 0x03.
    services_.Send(0x0A);
}

void CPCommDlg::OnCbnSelchangeSpeed()
{
    CComboBox speed(GetDlgItem(Speed));
    const int selected = speed.GetCurSel();
    if (selected < 0) {
        return;
    }
    const int divisor = static_cast<int>(speed.GetItemData(selected));
    maxUpholeDrive_ = MaxUpholeDrive(divisor);
    ShowMaxUpholeDrive();
    int upholeDrive = 0;
    {
        const BlocksLock lock;
        AcquisitionParams& params = theApp.Params(lock);
        SondeRecord& sonde = theApp.Sondes(lock).records[theApp.Sondes(lock).currentIndex];
        params.upBaudDivisor = sonde.UpBaudDivisor = divisor;
        // A drive that was valid at the former speed may exceed the new limit. With divisor 10 the
        // limit is 40, so a drive of 50 is lowered to 40 in the parameters and the record alike.
        if (params.upholeDrive > maxUpholeDrive_) {
            params.upholeDrive = sonde.UpholePulseWidth = maxUpholeDrive_;
        }
        // Copied while the lock is held, so the field can be filled after its release.
        upholeDrive = params.upholeDrive;
    }
    SetDlgItemNumber(UpholeDrive, upholeDrive, -1, -1);
    services_.Save();
    services_.Send(0x0A);
}

void CPCommDlg::OnControlNotify(int id, int code)
{
    if (code == EN_KILLFOCUS && id == UpholeGain) {
        CommitField(Field::Gain, true);
    } else if (code == EN_KILLFOCUS && id == DownholeDrive) {
        CommitField(Field::DownholeDrive, true);
    } else if (code == EN_KILLFOCUS && id == UpholeDrive) {
        CommitField(Field::UpholeDrive, true);
    } else if (code == CBN_SELCHANGE && id == Speed) {
        OnCbnSelchangeSpeed();
    } else {
        CDialogExt::OnControlNotify(id, code);
    }
}

// --- arrows ---

void CPCommDlg::OnVScroll(int code, int pos, int id)
{
    if (id != DownholeDriveArrows && id != UpholeGainArrows && id != UpholeDriveArrows) {
        CDialogExt::OnVScroll(code, pos, id);
        return;
    }
    // A step changes just the number in the field. Storing and sending wait for SB_ENDSCROLL, so
    // holding an arrow down does not send a command per step.
    if (code == SB_LINEUP || code == SB_LINEDOWN) {
        StepArrows(id, code);
        return;
    }
    if (code != SB_ENDSCROLL) {
        CDialogExt::OnVScroll(code, pos, id);
        return;
    }
    // The arrows never step past a bound, yet a typed value may already lie
    // beyond one: the end of the scroll commits through the same checks.
    if (id == DownholeDriveArrows) {
        CommitField(Field::DownholeDrive, true);
    } else if (id == UpholeGainArrows) {
        CommitField(Field::Gain, true);
    } else {
        // Here the uphole drive is committed without starting the verify timer, unlike the other
        // two fields.
        CommitField(Field::UpholeDrive, false);
    }
    ResetFrameCounters(false);
}

void CPCommDlg::StepArrows(int id, int code)
{
    const bool up = code == SB_LINEUP;
    const int field = id == DownholeDriveArrows ? DownholeDrive
                      : id == UpholeGainArrows  ? UpholeGain
                                                : UpholeDrive;
    int value = 0;
    if (!GetDlgItemNumber(field, &value)) {
        return;
    }
    if (field == UpholeGain) {
        SetDlgItemNumber(UpholeGain, up ? value + 1 : value - 1, 0, up ? kMaxGain : -1);
        return;
    }
    const int maximum = field == DownholeDrive ? kMaxDownholeDrive : maxUpholeDrive_;
    // Each direction is held at its own bound only. With a maximum of 60, a typed 70 goes up to 60
    // but down to 69, and a typed 3 goes up to 4; the commit then judges the result. From 5, a
    // step down stays at 5.
    value = up ? std::min(value + 1, maximum) : std::max(value - 1, kMinDrive);
    SetDlgItemNumber(field, value, -1, -1);
}

// --- Enter and "&Set" ---

void CPCommDlg::OnOK()
{
    // Commits just the field that has the focus, and does nothing when the focus is elsewhere. The
    // base class is not called, so Enter does not close the page.
    const int focus = GetFocusId();
    if (focus == UpholeGain) {
        CommitField(Field::Gain, true);
    } else if (focus == DownholeDrive) {
        CommitField(Field::DownholeDrive, true);
    } else if (focus == UpholeDrive) {
        CommitField(Field::UpholeDrive, true);
    }
}

void CPCommDlg::OnBnClickedSet()
{
    for (int id : {UpholeGain, UpholeDrive, DownholeDrive}) {
        // Every round may send a command, so the one before gets time to leave first. The focus
        // has to move before OnOK, which finds its field by the focus; that move can also commit
        // the field being left.
        WaitForFreeCommandSlot();
        GotoDlgCtrl(id);
        OnOK();
    }
}

void CPCommDlg::WaitForFreeCommandSlot()
{
    DoEvents();
    // Waits at most 11 times 100 ms, about 1.1 seconds, and then returns even if the slot is still
    // taken. DoEvents keeps the window responding meanwhile, which also means that other handlers
    // of this page can run during the wait.
    for (int i = 0; i < 11 && theApp.link.txLength != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        DoEvents();
    }
}

void CPCommDlg::OnCommand(int id, std::intptr_t value)
{
    switch (id) {
    case Set:
        OnBnClickedSet();
        return;
    case Notify::ResetDisplays:
    case Notify::StatusFrame:
        // Only the icons go out. The holds keep counting, so the green lamp cannot come on until
        // they have run down.
        leds_.ResetErrorLeds();
        SetLed(DownholeValidLed, IconId::UnlitRedLed);
        ShowLeds();
        return;
    case Notify::SondeChanged:
        SelectSpeed(SnapshotParams().upBaudDivisor);
        return;
    case Notify::DepthFrame:
        // Prolongs the holds between two LED ticks without touching an icon; lighting an LED is
        // left to the tick.
        leds_.RestartErrorHolds(FrameStatus());
        return;
    case Notify::SpectrumFrame:
        OnNotifyDownholeValid();
        return;
    default:
        CDialogExt::OnCommand(id, value);
    }
}

void CPCommDlg::OnTimer(unsigned id)
{
    if (id == kLedTimer) {
        OnLedTick();
    } else if (id == kVerifyTimer) {
        OnVerifyTimer();
    } else {
        CDialogExt::OnTimer(id);
    }
}
