/*
 * Checks the main window from the outside: its look after start-up, status bar layout, key
 * handling, stored placement, and how start-up behaves when a step fails or a warning is due. Most
 * tests open the window through the fixture, while the placement and failure tests build their own
 * so that they can repeat start-up within one test. Effects that arrive through the event loop are
 * awaited with WaitFor() or flushed with processEvents() before they are checked. The application
 * object and its override cursors outlive a single test, so tests that may leave a cursor behind
 * clear it.
 */
#include <QKeyEvent>
#include <QMenuBar>
#include <QTimer>
#include <QWindow>
#include <cstdlib>

#include "MainWindowFixture.h"
#include "platform/MessageBox.h"
#include "platform/WindowPlacement.h"
#include "resources/MainWindowIds.h"
#include "resources/Menus.h"
#include "settings/Registry.h"
#include "settings/SettingsGlobals.h"
#include "setup/TechnicalToolsDlg.h"
#include "support/ConditionWait.h"
#include "ui/RenderCheck.h"

namespace {

TEST_F(MainWindowTest, OpensWithItsTitleMenuAndStatusBar)
{
    CZEV_Dlg& window = OpenWindow();
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("ZEV Acquisition software version\u00A02.30"));
    ASSERT_NE(window.GetMenu(), nullptr);
    EXPECT_EQ(window.GetMenu()->GetMenuItemText(MenuId::Open), "&Open");
    EXPECT_EQ(window.GetMenu()->GetMenuItemText(MenuId::ExportLas), "LAS 20 ");
    // No depth or spectrum frame yet: a new log cannot start.
    EXPECT_FALSE(window.GetMenu()->IsItemEnabled(MenuId::NewLog));
    EXPECT_EQ(window.statusBar.GetParts(), 8);
    for (int part : {4, 5, 6}) {
        EXPECT_TRUE(window.statusBar.HasIcon(part)) << part;
    }
    EXPECT_FALSE(window.IsDlgItemVisible(MainWindowId::Progress));
    // No driver in the program folder: the start-up says so and goes on.
    ASSERT_EQ(startupBoxes_.size(), 1u);
    // The ASSERT on the size above keeps this index valid.
    EXPECT_EQ(startupBoxes_[0].text, "USB driver not installed.");
    EXPECT_FALSE(theApp.link.usbAvailable);
    ASSERT_TRUE(WaitFor([&] { return window.isVisible(); }));
    SaveRender(window.grab().toImage(), "main_window");
}

TEST_F(MainWindowTest, StatusBarPartsEndAtTheirDistancesFromTheRight)
{
    CZEV_Dlg& window = OpenWindow();
    window.resize(1000, 600);
    ASSERT_TRUE(WaitFor([&] { return window.statusBar.width() > 900; }));
    const int w = window.statusBar.width();
    const int expected[] = {w - 470, w - 310, w - 150, w - 75, w - 55, w - 35, w - 15};
    for (int part = 0; part < 7; ++part) {
        // QRect::right() is the last pixel inside, hence the + 1 to get the edge. With a bar 1000
        // wide, part 0 must end at 530 and part 6 at 985.
        EXPECT_EQ(window.statusBar.GetRect(part).right() + 1, expected[part]) << part;
    }
    EXPECT_TRUE(window.statusBar.GetRect(7).isEmpty());
}

TEST_F(MainWindowTest, EnterAndEscapeNeverCloseIt)
{
    CZEV_Dlg& window = OpenWindow();
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(window.windowHandle(), &press);
    }
    // Lets a close that was only queued take effect before visibility is checked.
    QApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(boxes_->Count(), 0u) << boxes_->Last().text;
}

// Sends key presses without releases to the native window, so that Qt routes them to the focused
// widget as it does for real typing. The window must have been shown, or there is no handle.
void Type(QWidget& target, const std::vector<std::pair<int, Qt::KeyboardModifiers>>& keys)
{
    for (const auto& [key, modifiers] : keys) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target.windowHandle(), &press);
    }
}

TEST_F(MainWindowTest, TheServiceShortcutReachesTheWindowOnceInItsOrderOnly)
{
    CZEV_Dlg& window = OpenWindow();
    // The shortcut opens the technical switches dialog modally: close it.
    QTimer closer;
    // A modal dialog runs its own event loop, in which this repeating timer still fires. Without
    // it the dialog would stay up and the test would hang. Ticks with another modal window, or
    // none, do nothing.
    closer.callOnTimeout([] {
        if (auto* tools = qobject_cast<CTechnicalToolsDlg*>(QApplication::activeModalWidget())) {
            tools->OnCancel();
        }
    });
    closer.start(10);
    const Qt::KeyboardModifiers all = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
    // The accepted order is Control, Alt, Shift, T, each press carrying the modifiers held by
    // then.
    Type(window, {{Qt::Key_Control, Qt::ControlModifier},
                  {Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier},
                  {Qt::Key_Shift, all},
                  {Qt::Key_T, all}});
    ASSERT_TRUE(WaitFor([&] { return window.ServiceShortcutsSeen() == 1; }));
    // Holding T repeats the key: still once.
    Type(window, {{Qt::Key_T, all}, {Qt::Key_T, all}});
    QApplication::processEvents();
    EXPECT_EQ(window.ServiceShortcutsSeen(), 1);

    // The same keys with Shift before Alt, after an unrelated key: the final modifiers are equal,
    // so only the order can tell the two apart, and the count stays at 1.
    Type(window, {{Qt::Key_A, Qt::NoModifier},
                  {Qt::Key_Control, Qt::ControlModifier},
                  {Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier},
                  {Qt::Key_Alt, all},
                  {Qt::Key_T, all}});
    QApplication::processEvents();
    EXPECT_EQ(window.ServiceShortcutsSeen(), 1);
}

TEST_F(MainWindowTest, AStoredPlacementIsAppliedOnlyWithASaneLength)
{
    struct Case
    {
        std::int32_t length;
        bool applied;
    };
    // The lengths sit on both sides of the limits: 999 is still accepted, 1000 is not, and 0 is
    // refused.
    for (const Case c : {Case{44, true}, Case{999, true}, Case{0, false}, Case{1000, false}}) {
        WindowPlacement placement;
        placement.length = c.length;
        placement.showCmd = SW_SHOWNORMAL;
        placement.left = 40;
        placement.top = 30;
        placement.right = 40 + 1300;
        placement.bottom = 30 + 850;
        WindowStates states;
        states.writtenByProgram = 1;
        states.mainWindow = placement;
        const auto bytes = EncodeWindowStates(states);
        WriteFile(Path("OvZEV.dat"), std::string(bytes.begin(), bytes.end()));
        // The session outlives the windows of this loop, so the mark is cleared again before each
        // one is created.
        theApp.session.prefsLoaded = false;
        window_.reset();
        CZEV_Dlg window;
        window.Create();
        const WindowPlacement now = GetWindowPlacement(window);
        // The stored width is 1340 - 40 = 1300, with 8 pixels of tolerance: 1295 counts as
        // applied, 1310 does not. A refused placement must therefore give a width outside that
        // band.
        EXPECT_EQ(std::abs(now.right - now.left - 1300) <= 8, c.applied)
            << c.length << ": " << now.right - now.left;
    }
}

} // namespace

namespace {

// A main window whose start-up fails at one of the steps that can fail.
enum class StartUpStep
{
    StatusBar,
    DepthPanel,
    LogImage
};

class WindowFailingAt : public CZEV_Dlg
{
public:
    explicit WindowFailingAt(StartUpStep step) : step_(step) {}

protected:
    // The comparison short-circuits: at the chosen step the base method is not called and false is
    // returned, while the other steps run as in the real window. With DepthPanel chosen, the
    // status bar is still created.
    bool CreateStatusBar() override { return step_ != StartUpStep::StatusBar && CZEV_Dlg::CreateStatusBar(); }
    bool CreateDepthPanel() override
    {
        return step_ != StartUpStep::DepthPanel && CZEV_Dlg::CreateDepthPanel();
    }
    bool CreateLogImage() override { return step_ != StartUpStep::LogImage && CZEV_Dlg::CreateLogImage(); }

private:
    StartUpStep step_;
};

TEST_F(MainWindowTest, AFailedInitialisationStepStopsTheStartUpWithAMessageAndNoWaitCursorLeft)
{
    const struct
    {
        StartUpStep step;
        const char* message;
    } cases[] = {
        {StartUpStep::StatusBar, "The program cannot start: the status bar could not be created."},
        {StartUpStep::DepthPanel, "The program cannot start: the depth panel could not be created."},
        {StartUpStep::LogImage, "The program cannot start: the depth-log image could not be created."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // A recorder for each case, declared outside the window's block so that it outlives the
        // window and holds no boxes from earlier cases.
        MessageBoxRecorder caseBoxes;
        {
            WindowFailingAt window(c.step);
            window.Create();
            window.show();
            EXPECT_TRUE(window.StartUpStopped());
            ASSERT_GE(caseBoxes.Count(), 1u);
            EXPECT_EQ(caseBoxes.Last().text, c.message);
            // The mask keeps the icon bits of the flags, so the choice of buttons does not affect
            // the comparison.
            EXPECT_EQ(caseBoxes.Last().flags & 0xF0u, static_cast<unsigned>(MB_ICONSTOP));
            EXPECT_FALSE(caseBoxes.Last().underWaitCursor);
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
            // Nothing after the failed step ran: no status timer.
            EXPECT_FALSE(window.IsTimerActive(CZEV_Dlg::kStatusTimer));
            // Only the two earlier steps require that the monitor has not been started; for the
            // log image the test leaves this open.
            if (c.step != StartUpStep::LogImage) {
                EXPECT_FALSE(theApp.link.monitorRunning);
            }
            // The window may go away only after events have run, so this waits for it instead of
            // checking at once.
            EXPECT_TRUE(WaitFor([&] { return !window.isVisible(); }));
        }
        // The next case starts from a program without a cursor of its own.
        while (QApplication::overrideCursor() != nullptr) {
            // Override cursors form a stack and each call pops one, hence the loop.
            QApplication::restoreOverrideCursor();
        }
    }
}

TEST_F(MainWindowTest, TheStartUpsBoxesShowTheOrdinaryCursorAndNoWaitCursorOutlivesIt)
{
    {
        CRegistry switches;
        // The switch has to be stored before OpenWindow(), because the warning looked for below
        // comes from start-up.
        ASSERT_TRUE(switches.Create(HKEY_CURRENT_USER, g_technicalToolsKey));
        switches.WriteString("true", "DebugingTools");
    }
    OpenWindow();
    std::string texts;
    for (const RecordedMessageBox& box : startupBoxes_) {
        // Joined into one string so that the search does not depend on the order of the boxes, and
        // a failure prints them all.
        texts += box.text + "|";
        EXPECT_FALSE(box.underWaitCursor) << box.text;
    }
    // The switch's warning and the missing driver's message, at least.
    EXPECT_NE(texts.find("Debugging mode!"), std::string::npos) << texts;
    EXPECT_GE(startupBoxes_.size(), 2u) << texts;
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Runs only if the check above failed, and keeps a leftover cursor from failing later tests in
    // the same process.
    while (QApplication::overrideCursor() != nullptr) {
        QApplication::restoreOverrideCursor();
    }
}

} // namespace
