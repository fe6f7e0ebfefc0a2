#pragma once
#include "setup/PageServices.h"
#include <array>
#include <functional>
#include <memory>

#include "platform/Controls.h"
#include "setup/PProbeDlg.h"
#include "setup/PWinchDlg.h"

// The "Logger Setup" window: a modeless pop-up whose four tabs show the
// winch, probe, communication and acquisition pages. While it is visible it
// enables the pages' controls by the sonde's power, the recording and the
// link every 250 ms.
class CPropertyLoggerDlg : public CDialog
{
    Q_OBJECT
public:
    enum Tab
    {
        WinchTab = 0,
        ProbeTab = 1,
        CommTab = 2,
        AcquisitionTab = 3,
        TabCount = 4,
    };
    // What the window calls on a page it does not know by type.
    struct PageHooks
    {
        std::function<void()> refresh;
        std::function<void()> setTexts;
        std::function<void()> everyTick;
    };

    CPropertyLoggerDlg(CPreferences& prefs, CUSB& usb, QWidget* parent = nullptr);

    // What the communication and acquisition pages ask of the main window;
    // set before Create.
    PageServices pageServices;
    ~CPropertyLoggerDlg() override;

    // Takes a page for a tab, builds it inside this window and publishes its
    // handle.
    void AddPage(int tab, std::unique_ptr<CDialog> page, PageHooks hooks = {});
    CDialog* Page(int tab) const { return pages_[tab].page.get(); }
    CPWinchDlg& WinchPage() { return *winch_; }
    CPProbeDlg& ProbePage() { return *probe_; }
    CPreferences& Prefs() { return prefs_; }
    CUSB& Usb() { return usb_; }
    // Moves the main window to the top of the screen before a first placement.
    std::function<void()> moveMainToTop;

    void SetupTabs();
    void RestorePlacement();
    void ShowPage(int tab);
    int CurrentTab() const { return currentTab_; }
    bool RefreshPages();
    void EnableWinchControls(bool enable);
    void EnableProbeSet(bool enable);
    void EnableProbeControls(bool enable);
    void EnableAcquisitionControls(bool enable);
    void EnableTraceLength(bool enable);
    void EnableCommControls(bool enable);
    void OnOK() override;

    static constexpr unsigned kRefreshTimer = 404;

protected:
    bool OnInitDialog() override;
    void OnControlNotify(int id, int code) override;
    void OnShowWindow(bool show) override;
    void OnTimer(unsigned id) override;
    void OnClose() override;

private:
    struct Slot
    {
        std::unique_ptr<CDialog> page;
        PageHooks hooks;
    };
    void OnSelchangeTab();
    void ApplyEnabling();
    void EnableOn(int tab, std::initializer_list<int> ids, bool enable);

    CPreferences& prefs_;
    CUSB& usb_;
    CPWinchDlg* winch_ = nullptr;
    CPProbeDlg* probe_ = nullptr;
    std::array<Slot, TabCount> pages_;
    CTabCtrl tabs_;
    int currentTab_ = WinchTab;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
};

// The communication and acquisition pages, built where those pages live.
void AddCommAndAcquisitionPages(CPropertyLoggerDlg& window);
