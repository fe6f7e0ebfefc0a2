/*
 * Drives dialogs with synthetic key, mouse and widget events and compares the log of notifications
 * they record with the expected one. Most tests use a page nested in a window, because several
 * rules depend on which of the two receives a command: Enter and Escape go up to the window, while
 * a control's own notifications stay with the page. Logs are cleared between steps so that each
 * comparison covers one action. The last tests cover sorting, tabs and sliders, and commands
 * posted through window handles.
 */
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <gtest/gtest.h>
#include <thread>

#include "RecordingDialog.h"
#include "platform/MessageBox.h"
#include "support/TestApplication.h"

namespace {

using Events = std::vector<std::string>;

DialogTemplate PageTemplate()
{
    DialogTemplate t;
    t.id = 502;
    t.style = DS_CHILD | DS_VISIBLE;
    t.x = 5;
    t.y = 5;
    t.cx = 150;
    t.cy = 80;
    // The scroll bar 1445 starts at x 58, just right of edit 1204, which ends at 7 + 50 = 57. The
    // edits 1250 and 1251 share one rectangle and differ in CS_WANTRETURN; 1251 stays hidden until
    // a test shows it.
    t.controls = {
        {1204, ControlKind::Edit, "", 7, 9, 50, 14, CS_TABSTOP},
        {1445, ControlKind::ScrollBar, "", 58, 9, 10, 14, CS_NONE},
        {1205, ControlKind::Edit, "", 7, 30, 50, 14, CS_TABSTOP},
        {1206, ControlKind::ComboBox, "", 7, 50, 60, 50, CS_DROPDOWNLIST},
        {1182, ControlKind::PushButton, "&Set", 80, 50, 40, 14, CS_TABSTOP},
        {1250, ControlKind::Edit, "", 80, 5, 60, 30, CS_MULTILINE},
        {1251, ControlKind::Edit, "", 80, 5, 60, 30, CS_MULTILINE | CS_WANTRETURN | CS_HIDDEN},
    };
    return t;
}

// The style passed in goes to button 300 alone. With CS_DEFAULT Enter clicks that button; without
// it Enter falls back to the OK command, id 1, although the OK button is hidden.
DialogTemplate WindowTemplate(unsigned extraButtonStyle)
{
    DialogTemplate t;
    t.id = 501;
    t.caption = "Setup";
    t.cx = 170;
    t.cy = 120;
    t.style = DS_CAPTION | DS_SYSMENU;
    t.controls = {{1, ControlKind::PushButton, "OK", 10, 100, 40, 14, CS_HIDDEN},
                  {300, ControlKind::PushButton, "Go", 60, 100, 40, 14, extraButtonStyle}};
    return t;
}

// sendEvent calls the target's handlers before it returns, so what a key press triggers directly
// can be checked without pumping.
void PressKey(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
}

void ClickAt(QWidget* target, QPoint at)
{
    const QPointF local(at);
    const QPointF global(target->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    // The buttons argument is the state after the event, so the release passes NoButton where the
    // press passed LeftButton.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// The window is declared first so that it is created before the page it holds and destroyed after
// it. Members are widgets, so the application object must exist before one of these is built.
struct PageInWindow
{
    RecordingDialog window;
    RecordingDialog page;
    explicit PageInWindow(unsigned buttonStyle = CS_NONE)
        : window(WindowTemplate(buttonStyle)), page(PageTemplate())
    {
        window.Create();
        page.Create(&window);
    }
};

TEST(DialogNotifications, LeavingAnEditSendsKillFocusForThatEdit)
{
    EnsureTestApplication();
    PageInWindow ui;
    // Focus can only be given inside an active window, so a test that depends on focus stops here
    // if activation fails.
    ASSERT_TRUE(ShowActive(ui.window));
    ui.page.GotoDlgCtrl(1204);
    Pump();
    EXPECT_EQ(ui.page.GetFocusId(), 1204);
    // Drops whatever the first focus change logged, so that only the move from 1204 to 1205 is
    // compared.
    ui.page.events.clear();
    ui.page.GotoDlgCtrl(1205);
    Pump();
    EXPECT_EQ(ui.page.events, (Events{"notify 1204 " + std::to_string(EN_KILLFOCUS)}));
    EXPECT_EQ(ui.page.GetFocusId(), 1205);
}

TEST(DialogNotifications, EnterInAPageEditReachesTheWindowThatHoldsThePage)
{
    EnsureTestApplication();
    PageInWindow ui;
    ASSERT_TRUE(ShowActive(ui.window));
    ui.page.GotoDlgCtrl(1204);
    Pump();
    ui.page.events.clear();
    PressKey(ui.page.GetDlgItem(1204), Qt::Key_Return);
    // With no default button, Enter becomes command 1 on the window, and handling that command
    // then logs "ok".
    EXPECT_EQ(ui.window.events, (Events{"command 1 0", "ok"}));
    EXPECT_TRUE(ui.page.events.empty()) << "the page sees Enter only through its window";
    EXPECT_EQ(ui.page.GetFocusId(), 1204) << "Enter does not move the focus";
}

TEST(DialogNotifications, EnterClicksTheDefaultButtonOrAFocusedButton)
{
    EnsureTestApplication();
    PageInWindow ui(CS_DEFAULT);
    ASSERT_TRUE(ShowActive(ui.window));
    ui.page.GotoDlgCtrl(1204);
    Pump();
    // The keypad's Enter has its own key code and modifier and must act like Return. The default
    // button belongs to the window, yet it is clicked while an edit of the page has the focus.
    PressKey(ui.page.GetDlgItem(1204), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(ui.window.events, (Events{"command 300 0"}));

    // A focused button takes precedence over the default one: the command is 1182 on the page, not
    // 300 on the window.
    ui.page.GotoDlgCtrl(1182);
    Pump();
    ui.page.events.clear();
    PressKey(ui.page.GetDlgItem(1182), Qt::Key_Return);
    EXPECT_EQ(ui.page.events, (Events{"command 1182 0"}));
}

TEST(DialogNotifications, EnterInAMultiLineEditGoesToTheWindowUnlessItWantsReturn)
{
    EnsureTestApplication();
    PageInWindow ui;
    ASSERT_TRUE(ShowActive(ui.window));
    auto* plain = qobject_cast<QPlainTextEdit*>(ui.page.GetDlgItem(1250));
    plain->setFocus();
    Pump();
    PressKey(plain, Qt::Key_Return);
    EXPECT_EQ(ui.window.events, (Events{"command 1 0", "ok"}));
    // The key must be consumed on its way to the window, or the edit would also gain a line break.
    EXPECT_EQ(plain->toPlainText(), "");

    ui.window.events.clear();
    // The edit has to be shown before setFocus, since a hidden widget cannot hold the focus.
    ui.page.ShowDlgItem(1251, true);
    auto* lines = qobject_cast<QPlainTextEdit*>(ui.page.GetDlgItem(1251));
    lines->setFocus();
    Pump();
    PressKey(lines, Qt::Key_Return);
    EXPECT_TRUE(ui.window.events.empty());
    EXPECT_EQ(ui.page.GetDlgItemText(1251), "\r\n") << "line ends are CR LF on the program's side";
}

TEST(DialogNotifications, CtrlEnterTypesANewLineInAMultiLineEditWithoutWantReturn)
{
    EnsureTestApplication();
    PageInWindow ui;
    ASSERT_TRUE(ShowActive(ui.window));
    auto* plain = qobject_cast<QPlainTextEdit*>(ui.page.GetDlgItem(1250));
    ui.page.SetDlgItemText(1250, "Gamma");
    plain->setFocus();
    // The new line goes in at the cursor, so the cursor is moved behind "Gamma" to get
    // "Gamma\r\n".
    plain->moveCursor(QTextCursor::End);
    Pump();
    PressKey(plain, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(ui.window.events.empty()) << "Ctrl+Enter is the edit's, not the window's";
    EXPECT_EQ(ui.page.GetDlgItemText(1250), "Gamma\r\n");
}

TEST(DialogNotifications, EscapeAndTheCloseBoxCancel)
{
    EnsureTestApplication();
    PageInWindow ui;
    ASSERT_TRUE(ShowActive(ui.window));
    // The key is sent straight to the edit, so no focus has to be set first. Escape and close()
    // must both end in command 2 followed by "cancel".
    PressKey(ui.page.GetDlgItem(1204), Qt::Key_Escape);
    EXPECT_EQ(ui.window.events, (Events{"command 2 0", "cancel"}));
    ui.window.events.clear();
    ui.window.close();
    EXPECT_EQ(ui.window.events, (Events{"command 2 0", "cancel"}));
    EXPECT_TRUE(ui.window.isVisible()) << "the window decides itself whether to close";
}

TEST(DialogNotifications, ButtonsSendTheirIdAndComboChoicesNotifyButProgramSelectionDoesNot)
{
    EnsureTestApplication();
    PageInWindow ui;
    // Clicks and choices are raised on the widgets directly and need no focus, so this window is
    // never shown.
    qobject_cast<QPushButton*>(ui.page.GetDlgItem(1182))->click();
    EXPECT_EQ(ui.page.events, (Events{"command 1182 0"}));

    ui.page.events.clear();
    CComboBox combo(ui.page.GetDlgItem(1206));
    combo.AddString("4 conductors");
    combo.AddString("mono cable");
    combo.SetItemData(1, 77);
    // A selection made by the program must stay silent; otherwise code that fills a combo would
    // trigger its own change handler.
    combo.SetCurSel(0);
    EXPECT_TRUE(ui.page.events.empty());
    auto* box = qobject_cast<QComboBox*>(ui.page.GetDlgItem(1206));
    // setCurrentIndex does not emit activated, which Qt reserves for the user's choice. Both calls
    // together must give exactly one notification.
    box->setCurrentIndex(1);
    emit box->activated(1); // what a choice in the opened list does
    EXPECT_EQ(ui.page.events, (Events{"notify 1206 " + std::to_string(CBN_SELCHANGE)}));
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(combo.GetItemData(1), 77);
    EXPECT_EQ(combo.GetLBText(0), "4 conductors");
}

TEST(DialogNotifications, SpinArrowsReportLineUpDownAtTheirOwnIdThenEndOfScroll)
{
    EnsureTestApplication();
    PageInWindow ui;
    ASSERT_TRUE(ShowActive(ui.window));
    QWidget* arrows = ui.page.GetDlgItem(1445);
    CScrollBar bar(arrows);
    // The bar rests at a position equal to its own id, so the last number in the expected events
    // is 1445 as well.
    EXPECT_EQ(bar.GetScrollPos(), 1445);

    const std::string up = "vscroll 1445 " + std::to_string(SB_LINEUP) + " 1445";
    const std::string down = "vscroll 1445 " + std::to_string(SB_LINEDOWN) + " 1445";
    const std::string end = "vscroll 1445 " + std::to_string(SB_ENDSCROLL) + " 1445";
    // One pixel below the top edge hits the up arrow; height - 2 further down hits the down arrow.
    ClickAt(arrows, QPoint(arrows->width() / 2, 1));
    Pump();
    EXPECT_EQ(ui.page.events, (Events{up, end}));
    ui.page.events.clear();
    ClickAt(arrows, QPoint(arrows->width() / 2, arrows->height() - 2));
    Pump();
    // The second click shows that the position does not build up: both steps report 1445 rather
    // than a moved value.
    ClickAt(arrows, QPoint(arrows->width() / 2, arrows->height() - 2));
    Pump();
    EXPECT_EQ(ui.page.events, (Events{down, end, down, end})) << "the position springs back after each step";
    EXPECT_EQ(bar.GetScrollPos(), 1445);
}

TEST(DialogNotifications, ClickingTheSpinArrowsLeavesTheFocusInTheirEdit)
{
    EnsureTestApplication();
    PageInWindow ui;
    // Only a real (spontaneous) click moves the focus, which a test cannot
    // send; so the arrows' focus policy is what is checked. Taking the focus
    // would send the edit a kill-focus commit on every arrow click, and Enter
    // afterwards would no longer find the edit focused.
    QWidget* arrows = ui.page.GetDlgItem(1445);
    EXPECT_EQ(arrows->focusPolicy() & Qt::ClickFocus, 0);
    EXPECT_EQ(arrows->focusPolicy() & Qt::TabFocus, 0) << "no tab stop in the template";
}

TEST(DialogNotifications, SortedCombosAndListsKeepCaseInsensitiveOrder)
{
    EnsureTestApplication();
    DialogTemplate t = PageTemplate();
    // Replaces the child style of the page template, because this dialog is created without a
    // parent.
    t.style = DS_NONE;
    t.controls = {{10, ControlKind::ComboBox, "", 0, 0, 50, 50, CS_SORTED | CS_DROPDOWNLIST},
                  {11, ControlKind::ListBox, "", 0, 20, 50, 50, CS_SORTED}};
    RecordingDialog dialog(t);
    dialog.Create();
    CComboBox combo(dialog.GetDlgItem(10));
    CListBox list(dialog.GetDlgItem(11));
    // The names go in unsorted with mixed case, and combo and list must reach the same order.
    // "Alpha" precedes "alpha2" because it is a prefix of it once case is ignored.
    for (const char* name : {"beta", "Alpha", "gamma", "alpha2"}) {
        combo.AddString(name);
        list.AddString(name);
    }
    EXPECT_EQ(combo.GetCurSel(), CB_ERR) << "adding selects nothing";
    const char* expected[] = {"Alpha", "alpha2", "beta", "gamma"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(combo.GetLBText(i), expected[i]);
        EXPECT_EQ(list.GetText(i), expected[i]);
    }
    // The exact search ignores case too and returns the sorted index: "beta" was added first but
    // now stands at 2.
    EXPECT_EQ(combo.FindStringExact("BETA"), 2);
    // With four entries index 9 is out of range, and both selecting it and reading its data return
    // CB_ERR.
    EXPECT_EQ(combo.SetCurSel(9), CB_ERR);
    EXPECT_EQ(combo.GetItemData(9), CB_ERR);
}

TEST(DialogNotifications, TabsAndTrackbarsNotifyOnlyForTheOperatorsChange)
{
    EnsureTestApplication();
    DialogTemplate t;
    t.cx = 150;
    t.cy = 80;
    t.controls = {{1202, ControlKind::Tab, "", 8, 0, 140, 14, CS_NONE},
                  {1300, ControlKind::Trackbar, "", 8, 30, 100, 14, CS_HORIZONTAL}};
    // Adds horizontal scroll events to the same log, so tab and slider notifications are compared
    // in one way.
    class TabDialog : public RecordingDialog
    {
    public:
        using RecordingDialog::RecordingDialog;

    protected:
        void OnHScroll(int code, int pos, int id) override
        {
            events.push_back("hscroll " + std::to_string(id) + " " + std::to_string(code) + " " +
                             std::to_string(pos));
        }
    } dialog(t);
    dialog.Create();
    CTabCtrl tabs(dialog.GetDlgItem(1202));
    for (const char* caption : {"Winch", "Probe", "Communication", "Acquisition"}) {
        tabs.InsertItem(tabs.GetItemCount(), caption);
    }
    // SetCurSel returns the previous selection. It is 0 because the first tab inserted became the
    // current one.
    EXPECT_EQ(tabs.SetCurSel(2), 0);
    EXPECT_TRUE(dialog.events.empty());
    // Changing the tab bar itself, not through CTabCtrl, counts as the operator's change and must
    // notify once.
    qobject_cast<QTabBar*>(dialog.GetDlgItem(1202))->setCurrentIndex(1); // as a click does
    EXPECT_EQ(dialog.events, (Events{"notify 1202 " + std::to_string(TCN_SELCHANGE)}));
    EXPECT_EQ(tabs.GetCurSel(), 1);

    dialog.events.clear();
    CSliderCtrl slider(dialog.GetDlgItem(1300));
    slider.SetRange(0, 10);
    slider.SetPos(4);
    EXPECT_TRUE(dialog.events.empty());
    // triggerAction takes the path of a key or mouse step. From 4 the slider moves to 5, and the
    // handler must already receive the new position.
    qobject_cast<QSlider*>(dialog.GetDlgItem(1300))->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(dialog.events, (Events{"hscroll 1300 " + std::to_string(SB_LINEDOWN) + " 5"}));
    EXPECT_EQ(slider.GetPos(), 5);
}

TEST(DialogNotifications, ACommandPostedFromAWorkerRunsOnTheGuiThread)
{
    EnsureTestApplication();
    PageInWindow ui;
    // The handle is fetched on the GUI thread and copied into the worker, which therefore never
    // touches the dialog object.
    const HWND handle = ui.page.GetSafeHwnd();
    std::thread worker([handle] { PostCommand(handle, 1651, 42); });
    worker.join();
    // The worker has finished, but no event has been processed since, so the command can only be
    // waiting in the queue.
    EXPECT_TRUE(ui.page.events.empty()) << "a post is queued";
    Pump();
    EXPECT_EQ(ui.page.events, (Events{"command 1651 42"}));
    EXPECT_TRUE(ui.page.commandOnGuiThread);
}

TEST(DialogNotifications, AHandleOfADestroyedDialogTakesNoMoreCommands)
{
    EnsureTestApplication();
    HWND handle = 0;
    {
        // The inner scope destroys the dialog while its handle value lives on outside.
        RecordingDialog dialog(PageTemplate());
        dialog.Create();
        handle = dialog.GetSafeHwnd();
        EXPECT_TRUE(IsWindowAlive(handle));
    }
    EXPECT_FALSE(IsWindowAlive(handle));
    // A post to a dead handle is refused at once with false, and pumping afterwards must find
    // nothing that reaches the destroyed dialog.
    EXPECT_FALSE(PostCommand(handle, 1651));
    Pump();
}

} // namespace
