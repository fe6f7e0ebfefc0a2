// A lost link: the receiver hands over to a new monitor, which reconnects;
// the initial commands and the I/O error box depend on how long it was lost.
#include "LinkFixture.h"

#include "app/ZEV.h"
#include "link/FrameDispatcher.h"
#include "link/LinkGlobals.h"
#include "platform/MessageBox.h"
#include "platform/WorkerThread.h"
#include "support/ConditionWait.h"

namespace {

class LossTest : public LinkTest
{
protected:
    // Connected, with the logger's echo of command 0x01 matching, so that no
    // command goes out on its own any more; the command log is then cleared.
    void ConnectQuietly()
    {
        InstallEmulator();
        ConnectLink();
        ASSERT_TRUE(WaitFor([] { return SnapshotReadback().echoWordReadback == 1500; }));
        const int frames = theApp.link.frameCount;
        ASSERT_TRUE(WaitFor([&] { return theApp.link.frameCount >= frames + 2; }));
        emu.ClearCommandLog();
    }

    // Plugs the logger back in and waits until frames flow on a new
    // connection (the lost receiver counts none any more).
    void ReplugAndExpectFrames()
    {
        ASSERT_FALSE(theApp.link.linkConnected);
        theApp.link.frameCount = 0;
        emu.SetPlugged(1);
        ASSERT_TRUE(WaitFor([] { return theApp.link.linkConnected && theApp.link.frameCount >= 2; }));
    }
};

TEST_F(LossTest, ShortLossReconnectsWithoutTheInitialCommands)
{
    // The program's own period, so that the test has seconds, not
    // milliseconds, to plug the logger back in before the 35th check.
    usb.timings.monitorPeriod = LinkTimings{}.monitorPeriod;
    ConnectQuietly();
    emu.SetPlugged(0);
    ASSERT_TRUE(WaitFor([] { return !theApp.link.linkConnected && g_linkChecks.failedChecks >= 1; }));
    EXPECT_GT(window.refreshes, 0);
    EXPECT_TRUE(SnapshotSample().voltageText.empty());
    ReplugAndExpectFrames();
    EXPECT_EQ(g_linkChecks.failedChecks, 0);
    EXPECT_EQ(emu.CountCommands(0x00), 0);
    EXPECT_EQ(emu.CountCommands(0x01), 0);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(LossTest, LinkFoundAgainAtTheFirstCheckGetsAWorkingReceiver)
{
    ConnectQuietly();
    const std::uint32_t opens = emu.GetCallCount("FT_Open");
    // The old handle dies, but the device is there again at once.
    emu.SetPlugged(0);
    emu.SetPlugged(1);
    ASSERT_TRUE(WaitFor([&] { return emu.GetCallCount("FT_Open") > opens && theApp.link.linkConnected; }));
    const std::size_t decoded = decoder.Count();
    EXPECT_TRUE(WaitFor([&] { return decoder.Count() >= decoded + 3; }));
    EXPECT_TRUE(theApp.link.receiveLoopActive);
    EXPECT_EQ(emu.CountCommands(0x00), 0);
}

TEST_F(LossTest, LinkLostWhileItsMonitorStillShowsTheConnectionIsFoundAgain)
{
    InstallEmulator();
    // The monitor that connects is kept in its last step, showing the
    // connection, for longer than a receiver would plausibly wait for it.
    statusBar.Hold(1, "USB link connected");
    StartLinkUntilConnected();
    ASSERT_TRUE(WaitFor([&] { return statusBar.Holding(); }));
    const std::shared_ptr<WorkerThread> connecting = theApp.threads.pMonitorThread;

    emu.SetPlugged(0);
    ASSERT_TRUE(WaitFor([] { return !theApp.link.linkConnected && !theApp.link.receiveLoopActive; }));
    // A monitor started now would find the connecting one still there and
    // end at once; wait long enough for the receiver to have tried that.
    WaitFor([&] { return std::shared_ptr<WorkerThread>(theApp.threads.pMonitorThread) != connecting; },
            std::chrono::seconds(5));
    emu.SetPlugged(1);
    statusBar.Release();

    ASSERT_TRUE(WaitFor([] { return theApp.link.linkConnected && theApp.link.receiveLoopActive; }));
    theApp.link.frameCount = 0;
    EXPECT_TRUE(WaitFor([] { return theApp.link.frameCount >= 2; }));
}

TEST_F(LossTest, LongLossRaisesTheIoErrorOnceAndResendsTheInitialCommands)
{
    ConnectQuietly();
    const std::size_t shown = statusBar.Texts(1).size();
    emu.SetPlugged(0);
    // The GUI thread takes no event meanwhile: the box waits for it, while the
    // monitor passes the limit and goes on checking.
    ASSERT_TRUE(WaitWithoutEvents([&] { return statusBar.Texts(1).size() >= shown + 60; }));
    EXPECT_FALSE(g_linkChecks.initialCommandsSent);
    EXPECT_EQ(boxes.Count(), 0u);
    ASSERT_TRUE(WaitFor([&] { return boxes.Count() >= 1; }));
    ASSERT_TRUE(WaitFor([&] { return statusBar.Texts(1).size() >= shown + 100; }));
    ASSERT_EQ(boxes.Count(), 1u);
    const RecordedMessageBox box = boxes.Last();
    EXPECT_EQ(box.text, "I/O USB error.\nApplication stopped at 0.00m.");
    EXPECT_EQ(MessageBoxIcon(box.flags), static_cast<unsigned>(MB_ICONSTOP));
    EXPECT_TRUE(box.onGuiThread);

    ReplugAndExpectFrames();
    ASSERT_TRUE(WaitFor([&] { return emu.CountCommands(0x01) >= 1; }));
    bool sumsGood = false;
    EXPECT_EQ(emu.CountCommands(0x00, &sumsGood), 1);
    EXPECT_TRUE(sumsGood);
    EXPECT_GE(emu.CountCommands(0x01, &sumsGood), 1);
    EXPECT_TRUE(sumsGood);
    EXPECT_TRUE(g_linkChecks.initialCommandsSent);
    EXPECT_EQ(boxes.Count(), 1u);
}

} // namespace
