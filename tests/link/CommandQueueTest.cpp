/*
 * Commands go through a queue to a write callback, and these tests check both the queue alone and
 * the CUSB senders that fill it. A sender keeps a copy of its command as the last one of its kind
 * and queues it; WritePendingCommands then hands the queued commands to the callback. A counter of
 * pending bytes follows the queue and must be back at 0 once it is drained. The sender tests work
 * on the global theApp, parameters and sondes, which the fixture sets before each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "app/ZEV.h"
#include "link/CommandQueue.h"
#include "link/USB.h"
#include "settings/SettingsGlobals.h"
#include "stream/Checksums.h"

namespace {

using Command = std::vector<std::uint8_t>;

// A link that records what it was given, one whole command per write.
struct RecordingLink
{
    // Write runs on a writer thread in one test, so the list is guarded here; that test reads it
    // only after the thread was joined.
    std::mutex mutex;
    std::vector<Command> written;
    bool Write(std::span<const std::uint8_t> bytes)
    {
        std::lock_guard lock(mutex);
        written.emplace_back(bytes.begin(), bytes.end());
        return true;
    }
};

TEST(CommandQueue, WritesInOrderAndTwiceWhenSentTwice)
{
    // Starts at -1 so that the constructor's reset to 0 shows.
    std::atomic<int> pending{-1};
    CommandQueue queue(&pending);
    EXPECT_EQ(pending, 0);
    const Command a{0x01, 0x02, 0x03}, b{0x09, 0x00, 0x00, 0x00, 0x10, 0x19};
    ASSERT_TRUE(queue.Push(a));
    ASSERT_TRUE(queue.Push(b));
    ASSERT_TRUE(queue.Push(a));
    // The counter holds bytes, not commands: 3 + 6 + 3.
    EXPECT_EQ(pending, 12);
    RecordingLink link;
    EXPECT_EQ(queue.WriteAll([&](auto bytes) { return link.Write(bytes); }), 3u);
    EXPECT_EQ(link.written, (std::vector<Command>{a, b, a}));
    EXPECT_TRUE(queue.Empty());
    EXPECT_EQ(pending, 0);
}

TEST(CommandQueue, CommandStaysPendingUntilWritten)
{
    std::atomic<int> pending{0};
    CommandQueue queue(&pending);
    queue.Push(Command{0x03, 0x01, 0x02, 0x06});
    queue.WriteAll([&](std::span<const std::uint8_t>) {
        // Seen from inside the write, the command still counts. A thread that asks meanwhile must
        // not take the queue for empty before the bytes are out.
        EXPECT_FALSE(queue.Empty());
        EXPECT_EQ(pending, 4);
        return true;
    });
    EXPECT_EQ(pending, 0);
}

TEST(CommandQueue, RefusesEmptyAndOversizedCommands)
{
    CommandQueue queue;
    EXPECT_FALSE(queue.Push({}));
    // 32 bytes is the longest command the queue takes. Refused ones leave no entry, so the count
    // ends at 1.
    EXPECT_FALSE(queue.Push(Command(33, 0x01)));
    EXPECT_TRUE(queue.Push(Command(32, 0x01)));
    EXPECT_EQ(queue.Count(), 1u);
}

TEST(CommandQueue, FailedWriteIsReportedAndDoesNotHoldTheRest)
{
    CommandQueue queue;
    // The failing command goes first, so the second one shows that writing goes on. The failed
    // command is dropped, and the result counts successes only.
    queue.Push(Command{0x00, 0x30, 0x30});
    queue.Push(Command{0x03, 0x01, 0x02, 0x06});
    std::vector<Command> failed, written;
    const std::size_t n = queue.WriteAll(
        [&](std::span<const std::uint8_t> c) {
            if (c[0] == 0x00) {
                return false;
            }
            written.emplace_back(c.begin(), c.end());
            return true;
        },
        [&](std::span<const std::uint8_t> c) { failed.emplace_back(c.begin(), c.end()); });
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(failed, (std::vector<Command>{{0x00, 0x30, 0x30}}));
    EXPECT_EQ(written, (std::vector<Command>{{0x03, 0x01, 0x02, 0x06}}));
    EXPECT_TRUE(queue.Empty());
}

TEST(CommandQueue, ManySendersOneWriterNothingLostOrMixed)
{
    constexpr int kSenders = 4;
    constexpr int kPerSender = 500;
    std::atomic<int> pending{0};
    CommandQueue queue(&pending);
    RecordingLink link;
    std::atomic<bool> sendersDone{false};

    std::thread writer([&] {
        for (;;) {
            // Read before the write: once it is true, all pushes have ended, so a queue found
            // empty afterwards stays empty and the thread can leave.
            const bool done = sendersDone;
            queue.WaitForCommand(std::chrono::milliseconds(5));
            queue.WriteAll([&](auto bytes) { return link.Write(bytes); });
            if (done && queue.Empty()) {
                return;
            }
        }
    });
    std::vector<std::thread> senders;
    for (int s = 0; s < kSenders; ++s) {
        senders.emplace_back([&, s] {
            for (int i = 0; i < kPerSender; ++i) {
                // Each command names its sender and number in every byte but
                // the sum, so a mixture of two shows.
                Command c(4 + (i % 12), static_cast<std::uint8_t>(s));
                // Sizes run from 4 to 15, so bytes 1 and 2 never fall on the sum. Number 499 gives
                // F3 01 in a command of 11 bytes. The sum is set last because it covers these
                // bytes.
                c[1] = static_cast<std::uint8_t>(i & 0xFF);
                c[2] = static_cast<std::uint8_t>(i >> 8);
                SetCommandChecksum(c);
                queue.Push(c);
            }
        });
    }
    for (auto& t : senders) {
        t.join();
    }
    // Set only after the senders were joined, since the writer takes it to mean that no push will
    // follow.
    sendersDone = true;
    queue.Wake();
    writer.join();

    ASSERT_EQ(link.written.size(), static_cast<std::size_t>(kSenders * kPerSender));
    // Commands of different senders may alternate in any way, so the order is followed for each
    // sender by itself.
    std::vector<int> next(kSenders, 0);
    for (const Command& c : link.written) {
        ASSERT_TRUE(CheckCommandChecksum(c));
        const int s = c[0];
        const int i = c[1] | (c[2] << 8);
        ASSERT_EQ(c.size(), static_cast<std::size_t>(4 + (i % 12)));
        EXPECT_EQ(i, next[s]) << "sender " << s << " out of order";
        next[s] = i + 1;
    }
    EXPECT_EQ(pending, 0);
}

// Sets the global state from which the senders build their commands, and turns the link off
// afterwards so that later tests do not find it available.
class SenderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        theApp.ResetToStartValues();
        theApp.link.usbAvailable = true;
        theApp.link.exitRequested = false;
        theApp.link.commandSent = false;
        UpdateParams([](AcquisitionParams& p) {
            p.cableType = 1;
            p.pulleyDir = 1;
            p.pulsResolution = 1000;
            // With the pulse resolution of 1000 this gives the 80 counts per cm checked below.
            p.pulleysCircumference = 5000;
            p.recordingMode = RecModeTime;
            p.timeInterval = 500;
            p.ehtValue = 0x40;
        });
        UpdateSondes([&](SondeTable& block) { block.voltage = 48; });
    }
    void TearDown() override
    {
        theApp.link.usbAvailable = false;
        theApp.link.commandSent = false;
    }
    // Plays a driver that takes everything: status 0 means written.
    std::vector<Command> Drain(CUSB& usb)
    {
        std::vector<Command> out;
        usb.WritePendingCommands([&](std::span<const std::uint8_t> c) {
            out.emplace_back(c.begin(), c.end());
            return 0;
        });
        return out;
    }
};

TEST_F(SenderTest, SendersKeepTheLastCommandOfEachKindAndQueueIt)
{
    CUSB usb;
    usb.SendCmd1();
    EXPECT_DOUBLE_EQ(SnapshotParams().countsPerCm, 80.0);
    // The last byte is the low byte of the sum of the others, 0x192.
    EXPECT_EQ(SnapshotLastSent().pCmd1Buffer,
              (std::array<std::uint8_t, 8>{0x01, 0x30, 0xDC, 0x05, 0x00, 0x50, 0x30, 0x92}));
    usb.SendCmd1(); // the start of a connection sends it twice
    usb.SendCmd9();
    EXPECT_TRUE(usb.CommandPending());
    EXPECT_EQ(theApp.link.txLength, 8 + 8 + 6);
    const auto written = Drain(usb);
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[0], written[1]);
    EXPECT_EQ(written[2], (Command{0x09, 0, 0, 0, 0x40, 0x49}));
    EXPECT_FALSE(usb.CommandPending());
    EXPECT_EQ(theApp.link.txLength, 0);
    EXPECT_TRUE(theApp.link.commandSent);
}

TEST_F(SenderTest, EveryKindGoesOutWhole)
{
    CUSB usb;
    usb.SendCmd0();
    usb.SendCmd1();
    usb.SendCmd2();
    usb.SendCmd3();
    usb.SendCmd8();
    usb.SendCmd9();
    usb.SendCmd10();
    const auto written = Drain(usb);
    const std::vector<std::uint8_t> kinds{0x00, 0x01, 0x02, 0x03, 0x08, 0x09, 0x0A};
    const std::vector<std::size_t> sizes{3, 8, 6, 4, 15, 6, 5};
    ASSERT_EQ(written.size(), kinds.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(written[i][0], kinds[i]);
        EXPECT_EQ(written[i].size(), sizes[i]);
        EXPECT_TRUE(CheckCommandChecksum(written[i]));
    }
}

TEST_F(SenderTest, CommandEightCarriesTrackedOrManualHighVoltage)
{
    // g_settings is global, so the old values are put back at the end. Only EXPECT is used in
    // between, as a failed ASSERT would leave the test before that.
    const auto autoWas = g_settings.autoTempOn.load();
    const auto manualWas = g_settings.manualEhtComp.load();
    CUSB usb;
    g_settings.manualEhtComp = 120;
    g_settings.autoTempOn = 1;
    usb.SendCmd8();
    // With tracking on, byte 10 takes ehtValue from the parameters, 0x40; with it off, the manual
    // 120.
    EXPECT_EQ(SnapshotLastSent().pCmd8Buffer[10], 0x40);
    g_settings.autoTempOn = 0;
    usb.SendCmd8();
    EXPECT_EQ(SnapshotLastSent().pCmd8Buffer[10], 120);
    EXPECT_TRUE(CheckCommandChecksum8(SnapshotLastSent().pCmd8Buffer));
    g_settings.autoTempOn = autoWas;
    g_settings.manualEhtComp = manualWas;
}

// The receive thread and the power-on check compare the logger's echo with
// the last command sent while any thread may send the next one: a reader sees
// one command or the other, whole.
TEST_F(SenderTest, TheLastCommandSentIsReadWholeWhileAnotherThreadSends)
{
    theApp.link.usbAvailable = false; // nothing queues: only the kept copy matters
    CUSB usb;
    auto sendWithMode = [&usb](int mode) {
        UpdateParams([mode](AcquisitionParams& p) { p.recordingMode = mode; });
        usb.SendCmd8();
    };
    sendWithMode(RecModeDown);
    const auto down = SnapshotLastSent().pCmd8Buffer;
    sendWithMode(RecModeTime);
    const auto time = SnapshotLastSent().pCmd8Buffer;
    // A torn read can be told from a whole one only if the two commands differ.
    ASSERT_NE(down, time);

    constexpr int kSends = 2000;
    std::atomic<bool> done{false};
    std::thread sender([&] {
        for (int i = 0; i < kSends; ++i) {
            sendWithMode(i % 2 == 0 ? RecModeDown : RecModeTime);
        }
        done = true;
    });
    int torn = 0;
    int reads = 0;
    // The sender may finish before the first look, so at least one read is made in any case.
    while (!done || reads == 0) {
        const auto seen = SnapshotLastSent().pCmd8Buffer;
        torn += seen == down || seen == time ? 0 : 1;
        ++reads;
    }
    sender.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
}

TEST_F(SenderTest, WithoutDriverQueuedCommandsAreDropped)
{
    CUSB usb;
    usb.SendCmd3();
    // Switched off only now, as nothing would be queued without the driver.
    theApp.link.usbAvailable = false;
    EXPECT_TRUE(Drain(usb).empty());
    EXPECT_FALSE(usb.CommandPending());
    EXPECT_EQ(theApp.link.txLength, 0);
    EXPECT_FALSE(theApp.link.commandSent);
}

TEST_F(SenderTest, AtExitNothingIsWritten)
{
    CUSB usb;
    usb.SendCmd3();
    theApp.link.exitRequested = true;
    // Set beforehand so that its clearing shows even though no command is written.
    theApp.link.writeBusy = true;
    EXPECT_TRUE(Drain(usb).empty());
    EXPECT_FALSE(theApp.link.writeBusy);
    // TearDown leaves this flag alone, so the test clears it.
    theApp.link.exitRequested = false;
}

TEST_F(SenderTest, FailedWriteIsReportedWithItsPlaceCode)
{
    CUSB usb;
    std::vector<std::pair<int, int>> reports;
    int refreshed = 0;
    usb.reportError = [&](int place, int status) { reports.emplace_back(place, status); };
    usb.onCommandsWritten = [&] { ++refreshed; };
    usb.SendCmd3();
    // Status 4 makes the write fail. The command is still removed, and onCommandsWritten still
    // runs once.
    usb.WritePendingCommands([](std::span<const std::uint8_t>) { return 4; });
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{5570, 4}}));
    EXPECT_EQ(refreshed, 1);
    EXPECT_FALSE(usb.CommandPending());
}

} // namespace
