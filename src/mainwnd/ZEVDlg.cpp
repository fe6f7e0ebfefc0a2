/*
 * Builds the main window and ties its parts to the logger link. OnInitDialog sets up state, frame,
 * panels, link and log image in that order, and a failure in the status bar, depth panel or image
 * ends the start-up. From then on a status timer turns the flags in theApp.link into lamps, while
 * the link's own threads reach the window through SetPaneText and ResetStatusTick. Size and move
 * events keep the shared window rectangle up to date for the windows placed beside this one.
 */
#include "mainwnd/ZEVDlg.h"

#include <QApplication>
#include <QMoveEvent>
#include <QProgressBar>
#include <QScreen>
#include <optional>

#include "app/FreeHelpers.h"
#include "app/ZEV.h"
#include "mainwnd/AboutDlg.h"
#include "platform/EventFilters.h"
#include "platform/MessageBox.h"
#include "platform/ModalOwner.h"
#include "platform/WaitCursor.h"
#include "platform/WindowPlacement.h"
#include "resources/IconIds.h"
#include "resources/Icons.h"
#include "resources/MainWindowIds.h"
#include "resources/Menus.h"
#include "resources/StringTable.h"
#include "setup/PropertyLoggerDlg.h"
#include "setup/TechnicalToolsDlg.h"
#include "ui/depthlog/DrawerKWBCtrl.h"
#include "ui/depthpanel/DephtDlg.h"

namespace {

// Right edges of the status bar's parts, from the bar's right end; the last
// part has no width.
constexpr std::array<int, 8> kPartEdgesFromRight{470, 310, 150, 75, 55, 35, 15, 0};
// Also the unit of the spectrum timeout below: 3000 / 250 gives 12 ticks.
constexpr unsigned kStatusPeriodMs = 250;
// MoveToTop leaves the window where it is on screens with no more usable height than this.
constexpr int kScreenFitHeight = 600;
// Spectra count as arriving until three seconds pass without one, the span
// after which the link itself shows "Data wait ...": in a depth run depth
// frames come between the spectra, and the lamp must not blink for those.
constexpr int kTicksSpectraKeepArriving = 3000 / kStatusPeriodMs;

} // namespace

CZEV_Dlg::CZEV_Dlg(QWidget* parent)
    : CDialogExt(kMainWindowTemplateId, parent),
      stream_(ToolsStreamSinks{this, &usb, &notifier_, &headerPatcher_})
{
    appIcon_ = LoadIconResource(IconId::Program);
    // Loads each icon the lamps use once, so that the timer only looks them up.
    for (const int id : {IconId::GreenLamp, IconId::GreyLamp, IconId::DarkGreen, IconId::BrightGreen,
                         IconId::DarkAmber, IconId::BrightYellow}) {
        statusIcons_[id] = LoadIconResource(id);
    }
    pMenu = new CMenu();
    SetProgramMainWindow(this);
}

CZEV_Dlg::~CZEV_Dlg()
{
    // The link's threads have ended before the window goes (the shut-down
    // waits for them); no command may reach a half-destroyed window.
    UnregisterWindow(GetSafeHwnd());
    // Detaches the menu first, so that the window never refers to a deleted one.
    SetMenu(nullptr);
    delete pMenu;
}

bool CZEV_Dlg::OnInitDialog()
{
    // Until the windows are built; also gone on every early way out.
    std::optional<WaitCursor> busy(std::in_place);
    CDialogExt::OnInitDialog();
    setWindowTitle(QString::fromLatin1(g_appTitle));

    InitProgramState();
    PrepareFrame();
    if (!CreatePanels()) {
        return false;
    }
    // Needs the status bar from CreatePanels: CUSB::Init shows its first text there before it
    // returns, and the monitor it starts writes there too.
    ConnectLinkAndPrinter();
    if (!CreateLogImage()) {
        StopStartUp("the depth-log image could not be created.");
        return false;
    }
    StartStatusDisplay();
    ShowInStoredPlace();
    // Ends the wait cursor now that the window is shown, without waiting for the function to
    // return.
    busy.reset();

    shortcutFilter_ = std::make_unique<ServiceShortcutFilter>(GetSafeHwnd());
    wheelFilter_ = std::make_unique<MouseWheelFilter>(this);
    setWindowTitle(QString::fromLatin1(g_appTitle) + QString::fromLatin1(" version\xA0") +
                   QString::fromLatin1(g_versionText));
    return true;
}

void CZEV_Dlg::InitProgramState()
{
    {
        const BlocksLock lock;
        theApp.Sample(lock).depth = 0.0;
        theApp.Sample(lock).speed = 0.0;
        theApp.Sample(lock).measuredVoltage = 0;
        theApp.Sample(lock).measuredCurrent = 0;
    }
    prefs.Init();
    // Only the first instance registers its window; a later one leaves the existing registration
    // alone.
    if (!theApp.instanceChecker.IsAnotherInstanceRunning()) {
        theApp.instanceChecker.RegisterFirstInstance(this);
    }
    statusTimer_ = 0;
    // Starts at the limit, so that the very first timer tick writes the "Packet size :" text.
    statusTick_ = 5;
    header.InitHeader();
    header.ResetHeader();
}

void CZEV_Dlg::PrepareFrame()
{
    progress = qobject_cast<QProgressBar*>(GetDlgItem(MainWindowId::Progress));
    ShowDlgItem(MainWindowId::Progress, false);

    // A German locale loads the string for 0x0407, any other the one for 0x0809. If the string is
    // empty, the system menu gets neither separator nor entry.
    const std::string aboutText =
        LoadResourceString(kIdsAboutBox, QLocale().language() == QLocale::German ? 0x0407 : 0x0809);
    if (!aboutText.empty()) {
        CMenu* systemMenu = GetSystemMenu();
        systemMenu->AppendMenu(MF_SEPARATOR);
        systemMenu->AppendMenu(MF_STRING, MenuId::AboutBox, aboutText);
    }
    setWindowIcon(appIcon_);
}

// Creates the parts in order of need: anchors follow the controls they hold, and the logger setup
// exists before ReloadMenuAndTexts sets up its tabs. False means that the operator has been told
// and the end of the dialog is already posted.
bool CZEV_Dlg::CreatePanels()
{
    if (!CreateStatusBar()) {
        StopStartUp("the status bar could not be created.");
        return false;
    }
    const std::string logoPath = SnapshotPaths().programFolder + "logo.jpg";
    // The logo is optional; without the file the start-up goes on.
    if (FileExists(logoPath)) {
        logo.LoadFile(logoPath);
    }
    StoreWindowRect();
    CreateProbeControlBar();
    if (!CreateDepthPanel()) {
        StopStartUp("the depth panel could not be created.");
        return false;
    }

    if (!alert) {
        alert = std::make_unique<CAlertDlg>(this);
        alert->Create(this);
    }
    CreateScopeWindow();

    AddAnchor(MainWindowId::LogImageFrame, TOP_LEFT, BOTTOM_RIGHT);
    AddAnchor(&statusBar, BOTTOM_LEFT, BOTTOM_RIGHT);
    AddAnchor(MainWindowId::Progress, BOTTOM_LEFT, BOTTOM_RIGHT);

    CreateLoggerSetup();
    ReloadMenuAndTexts();
    if (depthPanel) {
        depthPanel->show();
    }
    return true;
}

void CZEV_Dlg::ConnectLinkAndPrinter()
{
    // Decoder, status bar, window and error report must be in place before Init, because the
    // monitor thread it starts uses these pointers without a lock.
    usb.decoder = &stream_;
    usb.statusBar = this;
    usb.window = this;
    usb.reportError = [](int place, int status) {
        CPreferences::WriteErrorLog(std::to_string(place), CUSB::ErrorText(status));
    };
    // Init has already set this flag before starting the monitor; the assignment stores the same
    // result again.
    theApp.link.usbAvailable = usb.Init();
    SelectPrinterAtStartup();
}

void CZEV_Dlg::StartStatusDisplay()
{
    setCursor(Qt::ArrowCursor);
    // A timer already running is kept, as a second one would double the blinking and the tick
    // counts.
    if (statusTimer_ == 0) {
        statusTimer_ = SetTimer(kStatusTimer, kStatusPeriodMs, TimerMode::OneShot);
    }
    blinkCounter_ = 0;
    theApp.link.sondePowered = false;
    theApp.link.frameReceived = false;
    theApp.link.spectrumReceived = false;
    theApp.link.commandSent = false;
    // Starts as if the timeout had passed, so that the lamp does not claim spectra before the
    // first one arrives.
    ticksWithoutSpectrum_ = kTicksSpectraKeepArriving;
}

void CZEV_Dlg::ShowInStoredPlace()
{
    // The template's size is the smallest the window takes, also when a stored
    // placement (the first start's default among them) is smaller: the panels
    // and the image would be cut off otherwise.
    setMinimumSize(size());
    ApplyStoredPlacement();
    ShowScopeWindow();
}

void CZEV_Dlg::StopStartUp(const std::string& what)
{
    // A window with half its parts would fail later, in the exit path or at
    // the first sample: the operator is told now and the program ends.
    startUpStopped_ = true;
    AfxMessageBox("The program cannot start: " + what, MB_ICONSTOP);
    // Posted rather than called, since OnInitDialog is still running at this point; the dialog
    // ends once it handles its messages.
    PostToWindow(GetSafeHwnd(), [this] { EndDialog(IDCANCEL); });
}

// The callbacks are set before Create, so that the panel never runs without them, and its window
// handle is published only after Create has succeeded.
bool CZEV_Dlg::CreateDepthPanel()
{
    depthPanel = new CDephtDlg(Client());
    depthPanel->setDepthDlg.sendSetDepth = [this] { usb.SendCmd2(); };
    depthPanel->resetDisplays = [this] { ResetDisplays(false, false); };
    depthPanel->saveParameters = [this] { prefs.SaveParameters(); };
    depthPanel->runRecordingMode = [this] { RunRecordingModeDialog(); };
    if (!depthPanel->Create(Client())) {
        return false;
    }
    g_published.hwndDepthPanel = depthPanel->GetSafeHwnd();
    AddAnchor(depthPanel, AnchorPoint{50, 0}, AnchorPoint{100, 0});
    return true;
}

bool CZEV_Dlg::CreateLogImage()
{
    SetLogPaletteBuilder(&BuildLogPalette);
    QWidget* frame = GetDlgItem(MainWindowId::LogImageFrame);
    drawer = new CDrawerKWBCtrl();
    // The frame control only marks the place: the image is created as a child of this window with
    // the frame's geometry.
    if (!frame || !drawer->Create(WS_CHILD | WS_VISIBLE, frame->geometry(), this, 0)) {
        return false;
    }
    drawer->Clear();
    AddAnchor(drawer, TOP_LEFT, BOTTOM_RIGHT);
    return true;
}

bool CZEV_Dlg::CreateStatusBar()
{
    if (!statusBar.Create(Client(), MainWindowId::StatusBar)) {
        return false;
    }
    SetStatusParts();
    // Parts 4, 5 and 6 are the lamps for commands, frames and probe power; they start dark until
    // the timer sees a flag.
    statusBar.SetIcon(4, statusIcons_[IconId::DarkAmber]);
    statusBar.SetIcon(5, statusIcons_[IconId::DarkGreen]);
    statusBar.SetIcon(6, statusIcons_[IconId::GreyLamp]);
    return true;
}

void CZEV_Dlg::SetStatusParts()
{
    const int width = statusBar.width();
    std::vector<int> edges;
    for (const int fromRight : kPartEdgesFromRight) {
        // With a bar 800 wide the edges become 330, 490, 650, 725, 745, 765, 785 and 0. The
        // closing 0 is passed on as it is and not turned into 800, which is what leaves the last
        // part without width.
        edges.push_back(fromRight == 0 ? 0 : width - fromRight);
    }
    statusBar.SetParts(edges);
}

void CZEV_Dlg::ReloadMenuAndTexts()
{
    // May be called before the window is built; there is nothing to reload then.
    if (!IsBuilt()) {
        return;
    }
    theApp.GetOSName();
    if (!theApp.isWin9x) {
        // The menu is taken off the window before its items are destroyed and put back once
        // refilled. The printer entries are not part of the loaded menu's state and have to be
        // applied again afterwards.
        SetMenu(nullptr);
        pMenu->DestroyMenu();
        pMenu->LoadMenu(MainMenu(), [this](int id) { OnCommand(id, 0); });
        SetMenu(pMenu);
        ReapplyPrinterMenu();
    }
    // Loading brings back the default states, so New Log is greyed again here. The monitor's
    // states 1 and 2 both lie below 32, so it is grey while the logger is being looked for.
    if (theApp.link.linkState < 32) {
        pMenu->EnableMenuItem(MenuId::NewLog, MF_GRAYED);
    }
    if (loggerSetup) {
        loggerSetup->SetupTabs();
    }
}

void CZEV_Dlg::CreateLoggerSetup()
{
    // Works on this window's own preferences and link, so changes made in the setup act on the
    // same objects.
    loggerSetup = std::make_unique<CPropertyLoggerDlg>(prefs, usb, this);
    loggerSetup->moveMainToTop = [this] { MoveToTop(false); };
    loggerSetup->pageServices = SetupPageServices();
    loggerSetup->Create(this);
}

void CZEV_Dlg::MoveToTop(bool atLeftEdge)
{
    // A maximised window already fills the screen, and on a low screen moving it would gain
    // nothing.
    if (isMaximized() || theApp.session.maxTrackHeight <= kScreenFitHeight) {
        return;
    }
    // The stored left edge is that of the outer frame, which is also what move() places, so the
    // window does not drift sideways.
    const int x = atLeftEdge ? 0 : theApp.session.mainWindowRect.left;
    move(x, 0);
}

// Empty so that the Enter key does not close the main window.
void CZEV_Dlg::OnOK() {}

// Empty for the Escape key; leaving goes through OnClose and its confirmation.
void CZEV_Dlg::OnCancel() {}

void CZEV_Dlg::OnClose()
{
    if (ConfirmExit()) {
        EndDialog(IDCANCEL);
    }
}

void CZEV_Dlg::OnSysCommand(int id)
{
    // Windows uses the low four bits of a system command itself, so they are masked off before
    // comparing. The About id must therefore have these bits clear, or it would never match.
    if ((id & 0xFFF0) == MenuId::AboutBox) {
        CAboutDlg about(this);
        about.DoModal();
    }
}

void CZEV_Dlg::OnSize(int width, int height)
{
    CDialogExt::OnSize(width, height);
    StoreWindowRect();
    if (QScreen* screen = this->screen()) {
        // Read again at each resize, because the window may have reached a screen of another
        // height.
        theApp.session.maxTrackHeight = screen->availableGeometry().height();
    }
    // The part edges are measured from the right end and have to follow the new width.
    SetStatusParts();
}

void CZEV_Dlg::moveEvent(QMoveEvent* event)
{
    CDialogExt::moveEvent(event);
    StoreWindowRect();
    PlaceScopeBelowFramedWindow();
}

// The outer frame, as the windows placed beside it are moved by theirs.
void CZEV_Dlg::StoreWindowRect()
{
    const QRect frame = frameGeometry();
    // Right and bottom lie one past the last pixel: left 100 and width 800 give 900, where
    // QRect::right() would give 899.
    theApp.session.mainWindowRect =
        WindowRect{frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
}

void CZEV_Dlg::ApplyStoredPlacement()
{
    const WindowPlacement& placement = theApp.pWindowStates->mainWindow;
    // The length serves as a plausibility check: with 0, or with 1000 and more, the window keeps
    // its present size and place.
    if (placement.length >= 1 && placement.length <= 999) {
        SetWindowPlacement(*this, placement);
    }
}

void CZEV_Dlg::OnTimer(unsigned id)
{
    if (id != kStatusTimer) {
        CDialogExt::OnTimer(id);
        return;
    }
    ShowStatusIcons();
    // Counts 0 to 5 and then writes, so the text is renewed every sixth tick, about every 1.5
    // seconds.
    if (statusTick_ < 5) {
        ++statusTick_;
    } else {
        statusTick_ = 0;
        statusBar.SetText(2, "Packet size :");
    }
    // Re-armed one shot at a time, so ticks never pile up behind a busy window.
    statusTimer_ = SetTimer(kStatusTimer, kStatusPeriodMs, TimerMode::OneShot);
}

// Each exchange(false) reads and clears a flag in one step, so that an event reported by another
// thread between the two is not lost. A command or frame thus lights its lamp for one tick,
// however many came in that tick.
void CZEV_Dlg::ShowStatusIcons()
{
    if (theApp.link.spectrumReceived.exchange(false)) {
        ticksWithoutSpectrum_ = 0;
    } else if (ticksWithoutSpectrum_ < kTicksSpectraKeepArriving) {
        // Stops counting at 12, so the counter cannot overflow during a long pause.
        ++ticksWithoutSpectrum_;
    }
    if (theApp.link.sondePowered) {
        const bool spectraArrive = ticksWithoutSpectrum_ < kTicksSpectraKeepArriving;
        // Steady green while spectra arrive; otherwise green and grey take turns at each tick. The
        // blink counter moves only in the second case, as || skips it in the first.
        const bool lampOn = spectraArrive || (blinkCounter_++ % 2) == 0;
        statusBar.SetIcon(6, statusIcons_[lampOn ? IconId::GreenLamp : IconId::GreyLamp]);
    } else {
        statusBar.SetIcon(6, statusIcons_[IconId::GreyLamp]);
    }
    statusBar.SetIcon(
        4, statusIcons_[theApp.link.commandSent.exchange(false) ? IconId::BrightYellow : IconId::DarkAmber]);
    statusBar.SetIcon(
        5, statusIcons_[theApp.link.frameReceived.exchange(false) ? IconId::BrightGreen : IconId::DarkGreen]);
}

// Called by the monitor right after it writes "Not hardware detected." into pane 2: from 0 it
// takes six ticks until OnTimer overwrites that text, and each further failed check puts it off
// again. The change is handed to the GUI thread, where the timer uses the counter.
void CZEV_Dlg::ResetStatusTick()
{
    HandToGui([this] { statusTick_ = 0; });
}

void CZEV_Dlg::SetPaneText(int part, const std::string& text)
{
    statusBar.SetText(part, text);
}

void CZEV_Dlg::OnServiceShortcut(std::intptr_t value)
{
    // Other values are ignored and not counted.
    if (value != kServiceShortcutValue) {
        return;
    }
    ++serviceShortcuts_;
    CTechnicalToolsDlg tools(this);
    tools.DoModal();
}
