#pragma once
#include <QDialog>
#include <QPointer>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/DialogTemplate.h"
#include "platform/DialogUnits.h"
#include "platform/WindowHandles.h"
#include "platform/WindowTimers.h"

class CMenu;
class QAbstractSlider;
struct ControlNotification;
class QMenuBar;

// Where an anchored control's corner follows the client area's growth, in
// percent of that growth along each axis.
struct AnchorPoint
{
    int x = 0;
    int y = 0;
};
constexpr AnchorPoint TOP_LEFT{0, 0};
constexpr AnchorPoint TOP_RIGHT{100, 0};
constexpr AnchorPoint BOTTOM_LEFT{0, 100};
constexpr AnchorPoint BOTTOM_RIGHT{100, 100};

// The base of every window built from a dialog template. It builds the
// controls in dialog units of the template's font, finds them by id, turns
// their notifications into the handlers below, keeps timers by id and
// publishes a window handle that worker threads may address commands to.
//
// Buttons and menu items reach OnCommand with their id; Enter reaches the
// default button, else OnCommand(IDOK); Escape and the close box reach
// OnCancel. A child dialog (a page or a panel) passes Enter on to the window
// that holds it.
class CDialog : public QDialog, public CommandTarget
{
    Q_OBJECT
public:
    explicit CDialog(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr);
    ~CDialog() override;

    // Builds the window (once) and runs OnInitDialog. A child dialog is placed
    // into `parent` at its template position; other windows are shown when
    // their template says visible.
    bool Create(QWidget* parent = nullptr);
    // Builds, initialises and runs the dialog modally; gives EndDialog's code.
    // Until then it holds every other window of the program, whatever its
    // parent (ModalOwner.h); the main window's own loop holds none. When it
    // ends, the windows it owns are hidden with it.
    int DoModal();
    // Ends a modal run with `result`; hides a modeless window.
    void EndDialog(int result);

    bool IsBuilt() const { return built_; }
    HWND GetSafeHwnd() const { return hwnd_; }
    const DialogTemplate& Template() const { return template_; }
    DialogBaseUnits BaseUnits() const { return baseUnits_; }
    QRect MapDialogRect(const QRect& units) const { return DialogUnitsToPixels(units, baseUnits_); }
    // The client area: every control is its child. A menu bar sits above it.
    QWidget* Client() const { return client_; }

    QWidget* GetDlgItem(int id) const;
    std::string GetDlgItemText(int id) const;
    bool SetDlgItemText(int id, const std::string& text);
    bool EnableDlgItem(int id, bool enable);
    bool IsDlgItemEnabled(int id) const;
    bool ShowDlgItem(int id, bool show);
    bool IsDlgItemVisible(int id) const;
    bool CheckDlgButton(int id, int state);
    int IsDlgButtonChecked(int id) const;
    // Checks `id` and clears the other radio buttons from `first` to `last`.
    bool CheckRadioButton(int first, int last, int id);
    bool GotoDlgCtrl(int id);
    // Id of the control that has the focus within this dialog, 0 for none.
    int GetFocusId() const;

    // Timers call OnTimer(id) on the GUI thread; Set and Kill are callable from
    // any thread. Every other member is for the GUI thread alone, and debug
    // builds stop a call from elsewhere (GuiThreadCheck.h).
    unsigned SetTimer(unsigned id, unsigned periodMs, TimerMode mode = TimerMode::Repeat);
    bool KillTimer(unsigned id);
    bool IsTimerActive(unsigned id) const;

    // Shows the bar of a loaded menu above the client area; choices reach
    // OnCommand. Null removes the bar. The client area keeps its size. Where
    // the window manager owns the system menu, the bar also shows the items
    // added to the window's system menu so far.
    void SetMenu(CMenu* menu);
    CMenu* GetMenu() const { return menu_; }
    // The window's own small menu (Alt+Space where no window manager takes
    // that key); its items reach OnSysCommand.
    CMenu* GetSystemMenu();

    // Anchors move and stretch a control when the client area grows; the
    // initial size of a resizable window is its smallest size.
    void AddAnchor(int id, AnchorPoint topLeft, AnchorPoint bottomRight);
    void AddAnchor(QWidget* widget, AnchorPoint topLeft, AnchorPoint bottomRight);

    void OnCommand(int id, std::intptr_t value) override;
    // Enter and Escape; public so that a window can hand Enter to its pages.
    virtual void OnOK();
    virtual void OnCancel();
    // Centres a top-level window over its owner, or on the screen.
    void CenterWindow();

protected:
    virtual bool OnInitDialog();
    virtual void OnClose();
    // EN_KILLFOCUS, EN_CHANGE, CBN_SELCHANGE, LBN_SELCHANGE, TCN_SELCHANGE.
    virtual void OnControlNotify(int id, int code);
    // What a drawn control tells its owner (DrawnControl.h); by default its
    // code goes on to OnControlNotify.
    virtual void OnNotify(int id, const ControlNotification& notification);
    virtual void OnVScroll(int code, int pos, int id);
    virtual void OnHScroll(int code, int pos, int id);
    virtual void OnTimer(unsigned id);
    virtual void OnSysCommand(int id);
    virtual void OnShowWindow(bool show);
    virtual void OnSize(int width, int height);

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend bool NotifyOwner(QWidget* drawn, const ControlNotification& notification);

    struct Anchor
    {
        QPointer<QWidget> widget;
        AnchorPoint topLeft;
        AnchorPoint bottomRight;
        QRect start;
        QSize clientAtStart;
    };

    void Build();
    void WireControl(QWidget* widget, const ControlTemplate& control);
    void GiveLabelsTheirShortcutTargets(const std::vector<QWidget*>& built);
    void HandleEnter();
    void SendEndScroll(QAbstractSlider* slider, int id);
    void PlaceBars();
    void AddSystemMenuToBar();
    void ApplyAnchors();
    bool IsChild() const { return (template_.style & DS_CHILD) != 0; }

    DialogTemplate template_;
    DialogBaseUnits baseUnits_;
    QFont dialogFont_;
    QWidget* client_ = nullptr;
    HWND hwnd_ = 0;
    bool built_ = false;
    bool initialised_ = false;
    bool running_modal_ = false;
    WindowTimers* timers_ = nullptr;
    CMenu* menu_ = nullptr;
    QPointer<QMenuBar> menuBar_;
    CMenu* systemMenu_ = nullptr;
    std::vector<Anchor> anchors_;
    // The control last found for each id: the ticks look up the same
    // controls many times a second, and a search asks every child its id.
    struct FoundItem
    {
        QPointer<QWidget> control;
        bool absent = false; // the search found none
    };
    mutable std::map<int, FoundItem> foundItems_;
    mutable std::uint64_t foundItemsAt_ = 0; // ControlIdChanges() when they were found
};
