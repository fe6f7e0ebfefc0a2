/*
 * Runs the application through InitInstance, ends it by the menu or a close event, and checks that
 * no other program window stays on the screen once the main window has gone. InitInstance does not
 * return until the program ends, so the steps are queued before it: a zero-delay timer opens the
 * windows and starts the end, and a 10 ms watch notes what is still visible. Both write to locals
 * that are checked after InitInstance returns.
 */
#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <set>
#include <string>

#include "MainWindowFixture.h"
#include "app/QtTestApp.h"
#include "mainwnd/MainWindow.h"
#include "platform/ModalOwner.h"
#include "platform/WorkerThread.h"
#include "resources/DepthPanelIds.h"
#include "resources/Menus.h"
#include "setup/PropertyLoggerDlg.h"
#include "ui/depthpanel/DephtDlg.h"

namespace {

using namespace std::chrono_literals;

// The program's end as the operator sees it: the real main window run by the
// application object, with the magnifier, the scope and the Logger Setup
// window open, left through the menu or the window manager's close.
class ProgramEndTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // A name made from the test's own name keeps the single-instance check from taking another
        // test's run for this program.
        theApp.instanceChecker.SetApplicationName(
            UniqueInstanceName(testing::UnitTest::GetInstance()->current_test_info()->name()));
        theApp.SetMainWindowFactory([] { return std::make_unique<MainWindow>(); });
        // Long enough for the watch below to look at the screen many times.
        theApp.shutdownTimings.pause = 500ms;
    }
    void TearDown() override
    {
        // The factory and the timings live in theApp, which outlasts the test, so both go back to
        // their defaults.
        theApp.SetMainWindowFactory(nullptr);
        theApp.shutdownTimings = {};
        theApp.endProcessDlg.DestroyWindow();
        // Worker threads get up to 30 s to finish here, so that none runs on into the fixture's
        // own teardown.
        EXPECT_TRUE(WorkerThread::UnblockAndWaitAll(30s));
        MainWindowTest::TearDown();
    }
};

// Titles of the program's shown windows, the shut-down window left out.
std::set<std::string> ShownWindowsBesideTheShutDownWindow()
{
    std::set<std::string> shown;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        // The shut-down window is meant to be up while the program ends, so it does not count as
        // left behind.
        if (window->isVisible() && window != theApp.endProcessDlg.Window()) {
            shown.insert(window->windowTitle().toStdString());
        }
    }
    return shown;
}

std::string Titles(const std::set<std::string>& titles)
{
    std::string text;
    for (const auto& title : titles) {
        text += "\"" + title + "\" ";
    }
    return text;
}

TEST_F(ProgramEndTest, TheProgramsWindowsLeaveWithTheMainWindow)
{
    struct Way
    {
        const char* label;
        std::function<void(CZEV_Dlg&)> leave;
    };
    const Way ways[] = {
        {"File > Exit", [](CZEV_Dlg& window) { window.OnCommand(MenuId::Exit, 0); }},
        {"the window manager's close",
         [](CZEV_Dlg& window) {
             QCloseEvent close;
             QApplication::sendEvent(&window, &close);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.label);
        // Cleared before each pass, since theApp carries the request over from the way tried
        // before.
        theApp.link.exitRequested = false;
        std::set<std::string> openBeforeTheEnd;
        bool mainWindowWent = false;
        std::set<std::string> shownAfterTheMainWindow;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* window = qobject_cast<CZEV_Dlg*>(ProgramMainWindow());
            // A main window that is hidden and one that no longer exists both count as gone.
            if (window != nullptr && window->isVisible()) {
                return;
            }
            mainWindowWent = true;
            const auto shown = ShownWindowsBesideTheShutDownWindow();
            // Titles add up over all looks, so a window seen in just one of them still fails the
            // test.
            shownAfterTheMainWindow.insert(shown.begin(), shown.end());
        });
        // Fires once InitInstance has an event loop running, when the main window is expected to
        // exist.
        QTimer::singleShot(0, [&] {
            auto* window = qobject_cast<CZEV_Dlg*>(ProgramMainWindow());
            ASSERT_NE(window, nullptr);
            window->depthPanel->OnCommand(DepthPanelId::Magnifier, 0);
            window->OnCommand(MenuId::Communication, 0);
            ASSERT_TRUE(WaitFor([&] {
                return window->depthPanel->bigDepth.isVisible() && window->scope->isVisible() &&
                       window->loggerSetup->isVisible();
            }));
            openBeforeTheEnd = ShownWindowsBesideTheShutDownWindow();
            // Started only after the windows are up, because a main window not yet shown would be
            // taken for one that has gone.
            watch.start();
            way.leave(*window);
        });

        EXPECT_FALSE(theApp.InitInstance());
        watch.stop();

        // Without these windows open beforehand, an empty set after the end would prove nothing.
        EXPECT_TRUE(openBeforeTheEnd.contains("Depth magnifier")) << Titles(openBeforeTheEnd);
        EXPECT_TRUE(openBeforeTheEnd.contains("Channel")) << Titles(openBeforeTheEnd);
        ASSERT_TRUE(mainWindowWent) << "the shut-down ended before the watch saw the main window go";
        EXPECT_TRUE(shownAfterTheMainWindow.empty()) << Titles(shownAfterTheMainWindow);
    }
}

} // namespace
