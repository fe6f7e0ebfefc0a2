/*
 * Runs the main window against the emulated logger and checks both directions of the link: what
 * the window shows of it, and which command bytes reach the logger. Each test opens the window and
 * waits on its status text, link flags or counters before acting, because the link connects by
 * itself and frames arrive in their own time. Conditions are therefore polled with WaitFor, and
 * exact checks follow once the awaited state is reached.
 */
#include "MainWindowLinkFixture.h"
#include <unistd.h>

#include "link/FrameDispatcher.h"
#include "link/LinkGlobals.h"
#include "link/LoggerCommands.h"
#include "link_e2e/LinkFixture.h"
#include "mainwnd/MainWindowFixture.h"
#include "platform/WorkerThread.h"
#include "resources/DepthResetIds.h"
#include "support/ConditionWait.h"
#include "ui/RenderCheck.h"
#include "ui/depthlog/DrawerKWBCtrl.h"
#include "ui/depthpanel/DephtDlg.h"

namespace {

class MainWindowLinkTest : public MainWindowWithEmulator
{
protected:
    // Reads the leading number of the frame count text; std::stoi ignores whatever follows the
    // digits. Text without a leading number, or one too large for an int, makes it throw, and the
    // -1 returned then keeps a wait such as ">= 3" polling.
    static int FrameCountShown(CZEV_Dlg& window)
    {
        try {
            return std::stoi(window.statusBar.GetText(3));
        } catch (...) {
            return -1;
        }
    }
};

TEST_F(MainWindowLinkTest, TheStatusBarShowsTheLinkConnectedAndFramesCounting)
{
    CZEV_Dlg& window = OpenWindow();
    EXPECT_TRUE(theApp.link.usbAvailable);
    ASSERT_TRUE(WaitFor([&] { return window.statusBar.GetText(1) == "USB link connected"; }));
    ASSERT_TRUE(WaitFor([&] { return FrameCountShown(window) >= 3; })) << window.statusBar.GetText(3);
    // The frame lamp lights on the status tick after a frame arrived.
    EXPECT_TRUE(window.statusBar.HasIcon(5));
    SaveRender(window.grab().toImage(), "main_window_connected");
}

TEST_F(MainWindowLinkTest, AnUnplugIsShownAndTheLinkRecoversOnReplug)
{
    CZEV_Dlg& window = OpenWindow();
    ASSERT_TRUE(WaitFor([&] { return theApp.link.linkConnected && FrameCountShown(window) >= 2; }));
    emu.SetPlugged(0);
    ASSERT_TRUE(WaitFor([&] { return !theApp.link.linkConnected; }));
    // The flag and the text are waited for separately: were the old text still standing, the wait
    // after the replug would pass at once without any reconnection.
    ASSERT_TRUE(WaitFor([&] { return window.statusBar.GetText(1) != "USB link connected"; }))
        << window.statusBar.GetText(1);
    emu.SetPlugged(1);
    ASSERT_TRUE(WaitFor([&] { return window.statusBar.GetText(1) == "USB link connected"; }))
        << window.statusBar.GetText(1);
    const int before = FrameCountShown(window);
    // The count may run on or start again after the replug. With 7 shown before, 9 or more passes,
    // and so does 6 or less.
    EXPECT_TRUE(
        WaitFor([&] { return FrameCountShown(window) > before + 1 || FrameCountShown(window) < before; }));
}

TEST_F(MainWindowLinkTest, TheDepthResetReachesTheLoggerAndARefusedEntrySendsNothing)
{
    CZEV_Dlg& window = OpenWindow();
    ASSERT_TRUE(WaitFor([&] { return theApp.link.linkConnected && FrameCountShown(window) >= 2; }));
    UpdateSondes([&](SondeTable& block) { block.sondeLength = 300; });
    CPSetDepthDlg& dialog = window.depthPanel->setDepthDlg;
    ASSERT_TRUE(dialog.Create(nullptr));
    // The refused entry goes first, so a command sent for it would raise the count of exactly one
    // checked below.
    dialog.SetDlgItemText(DepthResetId::Depth, "abc");
    dialog.OnOK();
    dialog.SetDlgItemText(DepthResetId::Depth, "12.5");
    dialog.OnOK();
    ASSERT_TRUE(WaitFor([&] { return emu.CountCommands(0x02) >= 1; }));
    bool sumsGood = false;
    EXPECT_EQ(emu.CountCommands(0x02, &sumsGood), 1);
    EXPECT_TRUE(sumsGood);
    // Built after the accepted entry, from the parameters as they stand then.
    const Cmd2 expected = BuildCmd2(SnapshotParams());
    for (const EmuCommandRecord& record : emu.Commands()) {
        if (record.bytes[0] == 0x02) {
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), record.bytes));
        }
    }
}

TEST_F(MainWindowLinkTest, SamplesFromTheLoggerAddRowsToTheLogImage)
{
    CZEV_Dlg& window = OpenWindow();
    ASSERT_TRUE(WaitFor([&] { return theApp.link.linkConnected && FrameCountShown(window) >= 2; }));
    {
        // The lock's scope ends before SendCmd8, with all the settings in place.
        const BlocksLock lock;
        auto& params = theApp.Params(lock);
        params.recordingMode = RecModeTime;
        params.timeInterval = 500;
        params.traceLength = 1;
        params.upGain = 20;
        params.vScale = 100;
    }
    window.usb.SendCmd8();
    ASSERT_TRUE(WaitFor([&] { return window.Shown().acquired >= 3; }));
    ASSERT_TRUE(WaitFor([&] { return window.drawer->refreshTimer == 0; }));
    const LogImage& image = window.drawer->Image();
    // Growing up: the newest rows are the top of the newest screen.
    EXPECT_NE(image.Image().pixel(200, image.RingRow()), LogImage::kSpectrumBackground);
    SaveRender(window.grab().toImage(), "main_window_live_log");
}

} // namespace
