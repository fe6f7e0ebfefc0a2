#include "MainWindowLinkFixture.h"
#include "ui/RenderCheck.h"

namespace {

class MainWindowLinkTest : public MainWindowWithEmulator
{
protected:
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
    EXPECT_TRUE(theApp.usbAvailable);
    ASSERT_TRUE(PumpUntil([&] { return window.statusBar.GetText(1) == "USB link connected"; }, 30000));
    ASSERT_TRUE(PumpUntil([&] { return FrameCountShown(window) >= 3; }, 30000))
        << window.statusBar.GetText(3);
    // The frame lamp lights on the status tick after a frame arrived.
    EXPECT_TRUE(window.statusBar.HasIcon(5));
    SaveRender(window.grab().toImage(), "main_window_connected");
}

TEST_F(MainWindowLinkTest, AnUnplugIsShownAndTheLinkRecoversOnReplug)
{
    CZEV_Dlg& window = OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return theApp.linkConnected && FrameCountShown(window) >= 2; }, 30000));
    emu.SetPlugged(0);
    ASSERT_TRUE(PumpUntil([&] { return !theApp.linkConnected; }, 30000));
    ASSERT_TRUE(PumpUntil([&] { return window.statusBar.GetText(1) != "USB link connected"; }, 30000))
        << window.statusBar.GetText(1);
    emu.SetPlugged(1);
    ASSERT_TRUE(PumpUntil([&] { return window.statusBar.GetText(1) == "USB link connected"; }, 30000))
        << window.statusBar.GetText(1);
    const int before = FrameCountShown(window);
    EXPECT_TRUE(PumpUntil(
        [&] { return FrameCountShown(window) > before + 1 || FrameCountShown(window) < before; }, 30000));
}

} // namespace
