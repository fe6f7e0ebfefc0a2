#pragma once
#include <QIcon>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "header/Header.h"
#include "link/LinkStatusBar.h"
#include "link/LinkWindow.h"
#include "link/USB.h"
#include "mainwnd/ReplayBacklog.h"
#include "platform/Menu.h"
#include "platform/StatusBarCtrl.h"
#include "settings/Preferences.h"
#include "setup/PageServices.h"
#include "stream/AcquisitionDisplay.h"
#include "stream/DisplayedSample.h"
#include "stream/HeaderPatchSink.h"
#include "stream/NotificationSink.h"
#include "stream/ToolsStream.h"
#include "ui/base/DialogExt.h"
#include "ui/base/Picture.h"
#include "ui/dialogs/AlertDlg.h"
#include "ui/print/PrinterSelection.h"
#include "ui/probebar/ProbeControlBar.h"
#include "ui/scope/PWideDlg.h"

class CDrawerKWBCtrl;
class CDephtDlg;

class QProgressBar;
class CPropertyLoggerDlg;
class ServiceShortcutFilter;
class MouseWheelFilter;

// The program's main window: the menu, the status bar, the owned and child
// windows, the USB link and the run flows (open for replay, new log, exit).
// The link's threads reach it through the three small interfaces below; each
// hands what touches a widget to the GUI thread with a copy of its data.
class CZEV_Dlg : public CDialogExt,
                 public AcquisitionDisplay,
                 public LinkStatusBar,
                 public LinkWindow,
                 public ProbeControlHost
{
    Q_OBJECT
public:
    explicit CZEV_Dlg(QWidget* parent = nullptr);
    ~CZEV_Dlg() override;

    void OnCommand(int id, std::intptr_t value) override;
    void OnOK() override;
    void OnCancel() override;

    void ReloadMenuAndTexts();
    void MoveToTop(bool atLeftEdge);
    // Asks, when frames arrive, whether to leave; then saves and stops the link.
    bool ConfirmExit();
    void OpenReplayFile();
    // The two exports of a recorded run.
    void OnExportLas();
    void OnExportSEG2();
    bool SelectNewLogFile();
    void RunRecordingModeDialog();
    void ResetDisplays(bool restartDepth, bool clearCounters) override;
    // The record just read from a run data file; any thread.
    void DisplayReplaySample(const ReplayedValues& values, std::span<const std::uint8_t> buffer1) override;
    // ProbeControlHost: the rest of what the probe-control bar asks.
    void RunMenuCommand(int id) override;
    void EnableMainMenuItem(int id, bool enable) override;
    void SetMainStatusText(const std::string& text) override;
    void SendCmd8() override;
    void SendCmd0() override;
    void AutoPrintScope() override;
    // What the Logger Setup pages ask of this window: commands, saving, resets.
    PageServices SetupPageServices();

    // AcquisitionDisplay: the receive thread's calls.
    void DisplayAcquiredSample(DisplayedSamplePtr sample) override;
    void RefreshPowerPanel(int event) override;
    void ShowAlert(int code) override;
    void RecordingFailed(const std::string& message) override;
    // LinkStatusBar.
    void SetPaneText(int part, const std::string& text) override;
    // LinkWindow.
    void PressPowerButton() override;
    void ResetStatusTick() override;

    // What the GUI thread shows of each sample; tests and the latency
    // benchmark watch it.
    struct ShownSamples
    {
        std::uint64_t acquired = 0;
        std::uint64_t replayed = 0;
        double lastDepth = 0.0; // m, the last sample's depth less the gamma offset
    };
    const ShownSamples& Shown() const { return shown_; }
    // Replayed samples on their way to the GUI thread (the replay benchmark).
    const ReplayBacklog& ReplayHandOvers() const { return replayBacklog_; }
    // True when a step of the initialisation failed and the window ends.
    bool StartUpStopped() const { return startUpStopped_; }
    // How often the service shortcut reached the window.
    int ServiceShortcutsSeen() const { return serviceShortcuts_; }
    // Observes every sample the GUI thread has shown (tests and benchmarks).
    std::function<void(const ShownSamples&)> onSampleShown;

    CPreferences prefs;
    CStatusBarCtrl statusBar;
    CUSB usb;
    CHeader header;
    CMenu* pMenu = nullptr;
    QProgressBar* progress = nullptr;
    // The probe-control bar, once made; the flows skip it while there is none.
    ProbeControlBar* power = nullptr;
    // The depth-log image over frame 1017.
    CDrawerKWBCtrl* drawer = nullptr;
    // The depth and count panel, a child of the client area.
    CDephtDlg* depthPanel = nullptr;
    // "logo.jpg" of the program folder, shown by the header pages.
    CPicture logo;
    // The alarm window, hidden until the logger raises an alarm.
    std::unique_ptr<CAlertDlg> alert;
    // The spectrum scope window, owned pop-up made at start-up.
    CPWideDlg* scope = nullptr;
    // The Logger Setup window, made hidden at start-up.
    std::unique_ptr<CPropertyLoggerDlg> loggerSetup;

    static constexpr unsigned kStatusTimer = 410;

protected:
    bool OnInitDialog() override;
    // Steps of the initialisation that can fail; virtual so that tests can
    // make them fail.
    virtual bool CreateStatusBar();
    virtual bool CreateDepthPanel();
    virtual bool CreateLogImage();
    void OnClose() override;
    void OnTimer(unsigned id) override;
    void OnSysCommand(int id) override;
    void OnSize(int width, int height) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // The start-up's steps, in the order they run.
    void InitProgramState();
    void PrepareFrame();
    bool CreatePanels();
    void ConnectLinkAndPrinter();
    void StartStatusDisplay();
    void ShowInStoredPlace();
    void StopStartUp(const std::string& what);
    void CreateLoggerSetup();
    void ShowLoggerSetup();
    void SetStatusParts();
    void ApplyStoredPlacement();
    void StoreWindowRect();
    void ShowStatusIcons();
    void OnServiceShortcut(std::intptr_t value);
    void StartNewLog();
    // Writes the new log's header, then opens its run; a run that does not
    // open takes its header back.
    void WriteHeaderAndRecord(const std::string& headerPath);
    void LoadReplayRun(const std::string& runName);
    // False only when the run data file did not open.
    bool StartRecording();
    void EnablePlayerButtons();
    void DisablePlayerButtons();
    void ShowAcquiredSample(const DisplayedSample& sample, double shownDepth, std::uint16_t count,
                            int spectrumMode);
    void ShowReplaySample(const DisplayedSample& sample, const ReplayedValues& values);
    void SampleShown(double depth);
    std::uint16_t TakeCount(std::uint16_t count);
    void ShowRecordingFailure(const std::string& message);
    void StopPlayer();
    void HandToGui(std::function<void()> call);
    void CreateScopeWindow();
    void ShowScopeWindow();
    void ToggleScopeWindow();
    void ShowSampleSpectrum(const DisplayedSample& sample, int traceLength);
    void SelectPrinterAtStartup();
    void ApplyPrinterMenu(const struct PrinterMenuState& state);
    void ReapplyPrinterMenu();
    void PlaceScopeBelowFramedWindow();
    void OnSetPrinter();
    void OnStackingAutoPrint();

    void CreateProbeControlBar();

    PostCommandNotifier notifier_;
    IniHeaderPatcher headerPatcher_;
    CToolsStream stream_;
    std::unique_ptr<ServiceShortcutFilter> shortcutFilter_;
    std::unique_ptr<MouseWheelFilter> wheelFilter_;
    QIcon appIcon_;
    std::map<int, QIcon> statusIcons_; // the six status bar icons by id
    int statusTick_ = 5;
    int blinkCounter_ = 0;
    // Status ticks since the last spectrum frame, up to the lamp's limit (at
    // it from the start of the status display: no spectrum yet).
    int ticksWithoutSpectrum_ = 0;
    unsigned statusTimer_ = 0;
    ShownSamples shown_;
    ReplayBacklog replayBacklog_;
    bool startUpStopped_ = false;
    bool scopeAwaitsMainFrame_ = false; // placed by default before the main window had its frame
    int serviceShortcuts_ = 0;
    PrinterMenuState printerMenu_; // what the printer items of the menu show
};
