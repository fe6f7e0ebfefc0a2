#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

#include "MainWindowFixture.h"
#include "app/SharedBlocks.h"
#include "platform/WindowPlacement.h"
#include "resources/Menus.h"
#include "setup/PropertyLoggerDlg.h"
#include "support/ConditionWait.h"

namespace {

WindowPlacement PlacedAt(int left, int top, int width, int height, std::int32_t showCmd = SW_SHOWNORMAL)
{
    WindowPlacement placement;
    placement.length = 44;
    placement.showCmd = showCmd;
    placement.left = left;
    placement.top = top;
    placement.right = left + width;
    placement.bottom = top + height;
    return placement;
}

// The windows that the main window places beside or below itself.
class PlacedWindowsTest : public MainWindowTest
{
protected:
    CZEV_Dlg& OpenWith(const WindowStates& states)
    {
        const auto bytes = EncodeWindowStates(states);
        WriteFile(Path("OvZEV.dat"), std::string(bytes.begin(), bytes.end()));
        CZEV_Dlg& window = OpenWindow();
        EXPECT_TRUE(WaitFor([&] { return window.isVisible() && window.scope->isVisible(); }));
        return window;
    }
    // A start whose window-state file holds only the main window's placement.
    CZEV_Dlg& OpenWith(const WindowPlacement& main)
    {
        WindowStates states;
        states.writtenByProgram = 1;
        states.mainWindow = main;
        return OpenWith(states);
    }
    static void PressEscape(QWidget& window)
    {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(window.windowHandle(), &escape);
    }
    // Once the main window's last move and resize, and a maximised one's
    // growth to the whole screen, have reached it.
    static bool Settled(const CZEV_Dlg& window)
    {
        const WindowRect& kept = theApp.session.mainWindowRect;
        const QRect frame = window.frameGeometry();
        return QRect(QPoint(kept.left, kept.top), QPoint(kept.right - 1, kept.bottom - 1)) == frame &&
               (!window.isMaximized() || frame == window.screen()->availableGeometry());
    }
};

// On the area as far as the window's size allows: a window larger than the
// area keeps its top left corner on it.
testing::AssertionResult OnArea(const QRect& frame, const QRect& area)
{
    const bool across =
        frame.left() >= area.left() && (frame.right() <= area.right() || frame.left() == area.left());
    const bool down =
        frame.top() >= area.top() && (frame.bottom() <= area.bottom() || frame.top() == area.top());
    if (across && down) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "frame at (" << frame.x() << ", " << frame.y() << ") size " << frame.width() << " x "
           << frame.height() << ", screen area (" << area.x() << ", " << area.y() << ") size " << area.width()
           << " x " << area.height();
}

TEST_F(PlacedWindowsTest, EscapeHidesTheScopeAndTheMenuBringsItBackWhereItWas)
{
    CZEV_Dlg& window = OpenWith(PlacedAt(10, 10, 690, 490));
    window.scope->move(0, 300);
    const QRect placed = window.scope->geometry();
    PressEscape(*window.scope);
    ASSERT_TRUE(WaitFor([&] { return !window.scope->isVisible(); }));
    window.showMaximized();
    ASSERT_TRUE(WaitFor([&] { return window.isMaximized() && Settled(window); }));
    window.OnCommand(MenuId::ExtendedScope, 0);
    ASSERT_TRUE(WaitFor([&] { return window.scope->isVisible(); }));
    EXPECT_EQ(window.scope->geometry(), placed);
}

// The scope goes below the main window and the Logger Setup window into its
// bottom right corner when they have no placement of their own; neither may
// leave the screen that holds the main window, whatever room it leaves them.
TEST_F(PlacedWindowsTest, WindowsPlacedByTheMainWindowStayOnItsScreen)
{
    struct Case
    {
        const char* main;
        WindowPlacement placement;
        bool maximiseAfterStart;
    } cases[] = {
        {"maximised after the start", PlacedAt(10, 10, 690, 490), true},
        {"maximised from the start", PlacedAt(10, 10, 690, 490, SW_SHOWMAXIMIZED), false},
        {"as tall as the screen", PlacedAt(10, 10, 963, 780), false},
        {"partly left of the screen", PlacedAt(-400, 10, 963, 545), false},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        CZEV_Dlg& window = OpenWith(c.placement);
        PressEscape(*window.scope);
        if (c.maximiseAfterStart) {
            window.showMaximized();
        }
        ASSERT_TRUE(WaitFor([&] { return !window.scope->isVisible() && Settled(window); })) << c.main;
        window.OnCommand(MenuId::ExtendedScope, 0);
        ASSERT_TRUE(WaitFor([&] { return window.scope->isVisible(); })) << c.main;
        const QRect area = window.screen()->availableGeometry();
        EXPECT_TRUE(OnArea(window.scope->frameGeometry(), area)) << "scope, main window " << c.main;
        window.OnCommand(MenuId::Communication, 0);
        ASSERT_TRUE(WaitFor([&] { return window.loggerSetup->isVisible(); })) << c.main;
        EXPECT_TRUE(OnArea(window.loggerSetup->frameGeometry(), area))
            << "Logger Setup, main window " << c.main;
    }
}

// A placement stored off the screen, as the scope could be left before,
// brings the window back onto the screen that holds the main window.
TEST_F(PlacedWindowsTest, AStoredPlacementOffTheScreenComesBackOnIt)
{
    WindowStates states;
    states.writtenByProgram = 1;
    states.mainWindow = PlacedAt(10, 10, 963, 545);
    states.scopeWindow = PlacedAt(100, 820, 966, 179);
    states.setupWindow = PlacedAt(2000, 300, 500, 400);
    CZEV_Dlg& window = OpenWith(states);
    const QRect area = window.screen()->availableGeometry();
    EXPECT_TRUE(OnArea(window.scope->frameGeometry(), area));
    window.OnCommand(MenuId::Communication, 0);
    ASSERT_TRUE(WaitFor([&] { return window.loggerSetup->isVisible(); }));
    EXPECT_TRUE(OnArea(window.loggerSetup->frameGeometry(), area));
}

} // namespace
