/*
 * Hosts the setup pages inside one window, shows one at a time and keeps their controls enabled to
 * suit the logger's state. OnInitDialog builds the winch and probe pages and calls
 * AddCommAndAcquisitionPages for the other two; AddPage fills the slot of a tab. After that the
 * window works through the slots and their optional hooks, keeping typed pointers just for the
 * winch and probe pages. A one-shot timer, armed on showing and re-armed while visible, passes the
 * link state through EnablingFor to the Enable methods. SetupTabs has to come after creation,
 * since it does nothing before.
 */
#include "setup/PropertyLoggerDlg.h"

#include "app/ZEV.h"
#include "platform/KeepOnScreen.h"
#include "resources/DialogTemplates.h"
#include "resources/LoggerSetupIds.h"
#include "resources/ProbePageIds.h"
#include "resources/WinchPageIds.h"
#include "setup/SetupEnabling.h"

namespace {

constexpr unsigned kRefreshPeriodMs = 250;
// Indexed by Tab, like kPageHandles below, so both must keep the order of that enum.
const char* const kTabTexts[] = {"Winch", "Probe", "Communication", "Acquisition"};

// Where the four pages publish their handles, by tab.
std::atomic<HWND>* const kPageHandles[] = {&g_published.hwndWinchPage, &g_published.hwndProbePage,
                                           &g_published.hwndCommPage, &g_published.hwndAcquisitionPage};

// Ids of the acquisition and communication pages' controls that the window
// enables; the pages themselves are built elsewhere.
constexpr int kTimeCombo = 1594, kDepthCombo = 1593, kTraceLengthCombo = 1237;
constexpr std::initializer_list<int> kCommControls = {1211, 1443, 1145, 1446, 1585, 1586, 1182};

} // namespace

CPropertyLoggerDlg::CPropertyLoggerDlg(CPreferences& prefs, CUSB& usb, QWidget* parent)
    : CDialog(*FindDialogTemplate(kLoggerSetupTemplateId), parent), prefs_(prefs), usb_(usb)
{
}

CPropertyLoggerDlg::~CPropertyLoggerDlg()
{
    // The published handles are global, so a handle is cleared only while it still names this
    // window's page; one stored since by another window stays.
    for (int tab = 0; tab < TabCount; ++tab) {
        if (pages_[tab].page && kPageHandles[tab]->load() == pages_[tab].page->GetSafeHwnd()) {
            kPageHandles[tab]->store(0);
        }
    }
}

bool CPropertyLoggerDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const WindowPlacement placement = GetWindowPlacement(*this);
    // The size as built is kept because RestorePlacement takes only the position from a saved
    // placement.
    windowWidth_ = placement.right - placement.left;
    windowHeight_ = placement.bottom - placement.top;
    setWindowTitle(QStringLiteral("Logger Setup"));
    tabs_.Attach(GetDlgItem(LoggerSetupId::Tabs));

    auto winch = std::make_unique<CPWinchDlg>(prefs_, usb_);
    auto probe = std::make_unique<CPProbeDlg>(prefs_, usb_);
    // The raw pointers are taken before the moves below hand the pages to pages_, which owns them
    // for the window's lifetime.
    winch_ = winch.get();
    probe_ = probe.get();
    // The services are handed over here, so they must be set before the window is created.
    probe->SetServices(pageServices);
    AddPage(WinchTab, std::move(winch),
            {[this] { winch_->LoadValues(); }, [this] { winch_->SetTexts(); }, nullptr});
    AddPage(ProbeTab, std::move(probe), {[this] { probe_->UpdateVoltage(); }, nullptr, nullptr});
    AddCommAndAcquisitionPages(*this);
    ShowPage(WinchTab);
    return true;
}

void CPropertyLoggerDlg::AddPage(int tab, std::unique_ptr<CDialog> page, PageHooks hooks)
{
    // A page refused here is destroyed with the argument, and nothing is published for it.
    if (tab < 0 || tab >= TabCount || !page) {
        return;
    }
    page->Create(Client());
    page->hide();
    kPageHandles[tab]->store(page->GetSafeHwnd());
    pages_[tab] = {std::move(page), std::move(hooks)};
}

void CPropertyLoggerDlg::SetupTabs()
{
    if (!IsBuilt()) {
        return;
    }
    // Emptying the control first lets SetupTabs run again without doubling the tabs.
    while (tabs_.GetItemCount() > 0) {
        tabs_.DeleteItem(0);
    }
    for (int tab = 0; tab < TabCount; ++tab) {
        tabs_.InsertItem(tab, kTabTexts[tab]);
    }
    for (const Slot& slot : pages_) {
        if (slot.hooks.setTexts) {
            slot.hooks.setTexts();
        }
    }
    // The selected tab and the visible page are separate state, so both are set.
    tabs_.SetCurSel(CommTab);
    ShowPage(CommTab);
}

void CPropertyLoggerDlg::ShowPage(int tab)
{
    // Hiding every page first leaves at most one visible; a tab without a page shows an empty area
    // but still becomes the current tab.
    for (const Slot& slot : pages_) {
        if (slot.page) {
            slot.page->hide();
        }
    }
    if (pages_[tab].page) {
        pages_[tab].page->show();
    }
    currentTab_ = tab;
}

bool CPropertyLoggerDlg::RefreshPages()
{
    for (const int tab : {WinchTab, CommTab, ProbeTab, AcquisitionTab}) {
        if (pages_[tab].hooks.refresh) {
            pages_[tab].hooks.refresh();
        }
    }
    return true;
}

void CPropertyLoggerDlg::OnControlNotify(int id, int code)
{
    if (id == LoggerSetupId::Tabs && code == TCN_SELCHANGE) {
        OnSelchangeTab();
    }
}

void CPropertyLoggerDlg::OnSelchangeTab()
{
    const int tab = tabs_.GetCurSel();
    if (tab < 0 || tab >= TabCount) {
        return;
    }
    // The refresh runs before the page is shown, so that it appears with current values.
    if (pages_[tab].hooks.refresh) {
        pages_[tab].hooks.refresh();
    }
    ShowPage(tab);
}

void CPropertyLoggerDlg::OnShowWindow(bool show)
{
    if (show) {
        SetTimer(kRefreshTimer, kRefreshPeriodMs, TimerMode::OneShot);
    }
    // Runs on hiding as well as on showing; only the timer depends on the direction.
    RefreshPages();
}

void CPropertyLoggerDlg::OnTimer(unsigned id)
{
    if (id != kRefreshTimer) {
        return;
    }
    KillTimer(kRefreshTimer);
    if (pages_[CommTab].hooks.everyTick) {
        pages_[CommTab].hooks.everyTick();
    }
    ApplyEnabling();
    // A hidden window does not re-arm the timer, so the ticking ends by itself and OnShowWindow
    // starts it again.
    if (isVisible()) {
        SetTimer(kRefreshTimer, kRefreshPeriodMs, TimerMode::OneShot);
    }
}

// No earlier state is remembered: the groups are set again on each tick, so a change of power,
// recording or link takes effect within about one period.
void CPropertyLoggerDlg::ApplyEnabling()
{
    const SetupEnabling on =
        EnablingFor(theApp.link.sondePowered, theApp.pStateFlags->recording, theApp.link.linkState);
    EnableWinchControls(on.winch);
    EnableProbeSet(on.probeSet);
    EnableProbeControls(on.probe);
    EnableAcquisitionControls(on.acquisitionCombos);
    EnableTraceLength(on.traceLength);
    EnableCommControls(on.comm);
}

void CPropertyLoggerDlg::EnableOn(int tab, std::initializer_list<int> ids, bool enable)
{
    if (!pages_[tab].page) {
        return;
    }
    for (const int id : ids) {
        pages_[tab].page->EnableDlgItem(id, enable);
    }
}

void CPropertyLoggerDlg::EnableWinchControls(bool enable)
{
    using namespace WinchPageId;
    EnableOn(WinchTab,
             {ResolutionArrows, CircumferenceArrows, Direction, Resolution, Circumference, CableType, Set},
             enable);
}

void CPropertyLoggerDlg::EnableProbeSet(bool enable)
{
    EnableOn(ProbeTab, {ProbePageId::Set}, enable);
}

// Disabling always reaches "Add", while enabling needs a free slot: with 9 sondes used it is
// enabled, with 10 it is left alone.
void CPropertyLoggerDlg::EnableProbeControls(bool enable)
{
    using namespace ProbePageId;
    EnableOn(ProbeTab, {Voltage, VoltageArrows, Sonde, Remove}, enable);
    // All ten slots taken: "Add" stays as the page left it.
    if (!enable || probe_->usedSondes < 10) {
        EnableOn(ProbeTab, {Add}, enable);
    }
}

void CPropertyLoggerDlg::EnableAcquisitionControls(bool enable)
{
    EnableOn(AcquisitionTab, {kTimeCombo, kDepthCombo}, enable);
}

void CPropertyLoggerDlg::EnableTraceLength(bool enable)
{
    EnableOn(AcquisitionTab, {kTraceLengthCombo}, enable);
}

void CPropertyLoggerDlg::EnableCommControls(bool enable)
{
    EnableOn(CommTab, kCommControls, enable);
}

// OK is passed to the page of the selected tab, and the base method is not called here, so this
// does not itself close the window.
void CPropertyLoggerDlg::OnOK()
{
    const int tab = tabs_.GetCurSel();
    if (tab >= 0 && tab < TabCount && pages_[tab].page) {
        pages_[tab].page->OnOK();
    }
}

void CPropertyLoggerDlg::OnClose()
{
    // The placement is read before the base class closes the window.
    theApp.pWindowStates->setupWindow = GetWindowPlacement(*this);
    CDialog::OnClose();
}

void CPropertyLoggerDlg::RestorePlacement()
{
    WindowPlacement placement = theApp.pWindowStates->setupWindow;
    // A length outside 1 to 999 counts as no saved placement. Otherwise the saved corner is
    // combined with the built size: left 100 and width 400 give right 500.
    if (placement.length >= 1 && placement.length <= 999) {
        placement.right = placement.left + windowWidth_;
        placement.bottom = placement.top + windowHeight_;
        SetWindowPlacement(*this, placement);
        KeepOnScreen(*this, ScreenRule::AnyScreen);
        return;
    }
    // The main window moves before its rectangle is read, since the first placement is measured
    // from its lower right corner.
    if (moveMainToTop) {
        moveMainToTop();
    }
    const WindowRect& main = theApp.session.mainWindowRect;
    // With the main window's right edge at 1200 and a width of 400, x becomes 780, leaving a
    // margin of 20.
    move(main.right - windowWidth_ - 20, main.bottom - windowHeight_ - 30);
    KeepOnScreen(*this, ScreenRule::OwnersScreen);
}
