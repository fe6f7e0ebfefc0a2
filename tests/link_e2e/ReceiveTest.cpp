// The receive thread on a connected logger: the initial commands, frames
// decoded into the read-back blocks, the status texts, damaged frames, the
// data wait, and its end at shut-down.
#include "LinkFixture.h"

#include <algorithm>

#include "app/ZEV.h"
#include "link/FrameDispatcher.h"
#include "link/LinkGlobals.h"
#include "platform/WorkerThread.h"
#include "stream/Checksums.h"

namespace {

using ReceiveTest = LinkTest;

TEST_F(ReceiveTest, ConnectionSendsTheInitialCommandsAndDecodesFrames)
{
    InstallEmulator();
    ConnectLink();
    EXPECT_TRUE(statusBar.Shown(1, "USB link connected"));
    EXPECT_TRUE(theApp.link.hardwareDetected);

    // Status frames echo command 0x01 once the logger has taken it.
    ASSERT_TRUE(WaitFor([] {
        const LoggerReadback readback = SnapshotReadback();
        return readback.echoWordReadback == 1500 && readback.echoScaleReadback == 0x5000;
    }));
    EXPECT_EQ(SnapshotReadback().voltageReadback, 90);
    const DeviceIdentity device = SnapshotDeviceIdentity();
    EXPECT_EQ(device.deviceSerial, "KQ-00012345");
    EXPECT_EQ(device.deviceDescription, "MARVOLENTIS Logger");

    const auto commands = emu.Commands();
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[0].bytes[0], 0x00);
    EXPECT_EQ(commands[0].length, 3u);
    EXPECT_EQ(commands[1].bytes[0], 0x01);
    EXPECT_EQ(commands[1].length, 8u);
    for (const auto& command : commands) {
        EXPECT_EQ(command.sumGood, 1) << "command " << int(command.bytes[0]);
    }
    EXPECT_EQ(emu.CountCommands(0x00), 1);

    // Every frame counted and its size shown: status records are 20 bytes.
    // At least one frame comes after the monitor's last link state.
    const int counted = theApp.link.frameCount;
    ASSERT_TRUE(WaitFor([&] { return theApp.link.frameCount >= std::max(3, counted + 1); }));
    EXPECT_TRUE(statusBar.Shown(2, "Packet size 20 Bytes"));
    const auto counts = statusBar.Texts(3);
    ASSERT_GE(counts.size(), 3u);
    EXPECT_EQ(counts[0], "0"); // the monitor's reset at the connection
    EXPECT_EQ(counts[1], "1");
    EXPECT_EQ(counts[2], "2");
    EXPECT_EQ(theApp.link.linkState, LinkStates::StatusFrame);
}

TEST_F(ReceiveTest, TimeModeStreamsDepthAndSpectrumFramesIntoTheReadBack)
{
    InstallEmulator();
    ConnectLink();
    StartTimeModeStream();

    // 250 channels of two bytes: a 539-byte spectrum record.
    ASSERT_TRUE(WaitFor([&] {
        std::size_t depth = 0;
        std::size_t spectra = 0;
        for (const auto& record : decoder.Records()) {
            depth += record.size() == 16;
            spectra += record.size() == 539;
        }
        return depth >= 2 && spectra >= 2;
    }));
    EXPECT_TRUE(statusBar.Shown(2, "Packet size 16 Bytes"));
    EXPECT_TRUE(statusBar.Shown(2, "Packet size 539 Bytes"));
    const LoggerReadback readback = SnapshotReadback();
    EXPECT_EQ(readback.status & 0x0F, RecModeTime);
    EXPECT_EQ(readback.spectrumMode, 1);
    EXPECT_EQ(readback.spectrumBytes, 512);
    EXPECT_EQ(readback.newSpectrumFrame, 1);
    EXPECT_EQ(readback.upGainReadback, 20);
    EXPECT_EQ(readback.intervalReadback, 500);
}

TEST_F(ReceiveTest, CutAndCorruptFramesAreDroppedAndEveryGoodOneDecoded)
{
    InstallEmulator(/*frozenClock=*/true);
    ConnectLink();
    // The logger answers its stop command 20 ms later, then every 250 ms; its
    // clock moves only here, so each step below gives exactly one frame.
    ASSERT_TRUE(WaitFor([&] { return emu.CountCommands(0x01) >= 1; }));
    ASSERT_EQ(decoder.Count(), 0u);

    const struct
    {
        int fault; // 0: a good frame
        int param;
    } frames[] = {
        {0, 0},
        {EMU_FAULT_CUT, 0},
        {0, 0},
        {EMU_FAULT_BAD_SUM, 0},
        {0, 0},
        {EMU_FAULT_CUT, 11},
        {0, 0},
        {EMU_FAULT_BAD_END, 0},
        {0, 0},
        {EMU_FAULT_BAD_SUM, 0},
        {EMU_FAULT_CUT, 25},
        {0, 0},
        {0, 0},
    };
    std::size_t good = 0;
    bool first = true;
    for (const auto& frame : frames) {
        if (frame.fault != 0) {
            emu.InjectFault(frame.fault, EMU_FRAME_STATUS, frame.param);
        } else {
            ++good;
        }
        emu.AdvanceClock(first ? 20.0 : 250.0);
        first = false;
    }

    ASSERT_TRUE(WaitFor([&] { return decoder.Count() >= good; }));
    // Read to the end by the receiver: the intact ones and the damaged ones.
    ASSERT_TRUE(WaitFor([&] {
        return emu.GetFramesDelivered(EMU_FRAME_STATUS, 0) + emu.GetFramesDelivered(EMU_FRAME_STATUS, 1) >=
               std::size(frames);
    }));
    EXPECT_EQ(emu.GetFramesDelivered(EMU_FRAME_STATUS, 0), good);
    const auto records = decoder.Records();
    EXPECT_EQ(records.size(), good);
    for (std::size_t i = 0; i < records.size(); ++i) {
        ASSERT_EQ(records[i].size(), 20u) << "record " << i;
        EXPECT_TRUE(CheckStatusFrameChecksum(records[i])) << "record " << i;
    }
}

TEST_F(ReceiveTest, SilentLoggerShowsDataWaitUntilDataFlowsAgain)
{
    InstallEmulator(/*frozenClock=*/true);
    ConnectLink();
    // Ten empty reads of 300 ms.
    ASSERT_TRUE(WaitFor([&] { return statusBar.Last(1) == "Data wait ..."; }));
    EXPECT_TRUE(theApp.link.linkConnected);
    // One status frame: a full read, then a partial one that ends the wait.
    emu.AdvanceClock(300.0);
    EXPECT_TRUE(WaitFor([&] { return statusBar.Last(1) == "USB link connected"; }));
}

TEST_F(ReceiveTest, ShutDownEndsTheReceiverWhileItWaitsForData)
{
    InstallEmulator(/*frozenClock=*/true);
    ConnectLink();
    std::shared_ptr<WorkerThread> receiver = theApp.threads.pReceiveThread;
    ASSERT_NE(receiver, nullptr);
    ASSERT_TRUE(WaitFor([] { return bool(theApp.link.receiveLoopActive); }));
    theApp.link.exitRequested = true;
    EXPECT_TRUE(receiver->Wait(std::chrono::seconds(30)));
    EXPECT_FALSE(theApp.link.receiveLoopActive);
    EXPECT_FALSE(theApp.link.receiverRunning);
}

} // namespace
