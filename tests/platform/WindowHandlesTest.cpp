/*
 * Checks that commands sent or posted to a window handle reach the target registered under it, on
 * the GUI thread and in queue order, and that nothing arrives once the window has gone. A test
 * registers a RecordingTarget with a QObject as owner, sends from the GUI thread or a worker, then
 * lets the GUI thread pump events and reads back what the target noted. A worker's send needs the
 * GUI thread to pump, so tests wait with WaitFor before they join such a worker. The last fixture
 * test nests that wait inside a handler.
 */
#include "platform/WindowHandles.h"
#include "platform/GuiCallQueue.h"
#include "platform/GuiWait.h"
#include "support/ConditionWait.h"
#include "support/TestApplication.h"

#include <QObject>
#include <QThread>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

struct ReceivedCommand
{
    // The id and value are stored as they arrived, so that a test can compare them with what it
    // sent.
    int id;
    std::intptr_t value;
    // Taken at the moment of delivery, inside the handler, because the thread that later reads the
    // record says nothing about where the handler ran.
    bool onGuiThread;
};

// A target kept apart from its owner, so that a test can destroy the window
// (the owner) while the target's memory stays valid: a command that still
// reached it would then be seen rather than crash.
class RecordingTarget : public CommandTarget
{
public:
    // Stores the entry before it calls onCommand, so a handler that waits or sends further
    // commands has already been recorded.
    void OnCommand(int id, std::intptr_t value) override
    {
        std::lock_guard lock(mutex);
        received.push_back({id, value, IsGuiThread()});
        if (onCommand) {
            onCommand(id);
        }
    }
    // Returns a copy made under the lock, so the caller can go through it while later commands are
    // still being added. One test calls it on a worker thread.
    std::vector<ReceivedCommand> Received()
    {
        std::lock_guard lock(mutex);
        return received;
    }
    // Optional extra work for the handler; when empty, the command is only recorded. Assigning it
    // takes no lock, so set it before the first command goes out.
    std::function<void(int)> onCommand;

private:
    std::mutex mutex;
    std::vector<ReceivedCommand> received;
};

class WindowHandlesTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureTestApplication(); }
    // Lets everything already queued reach its window.
    static void Drain() { SleepPumping(20ms); }
};

TEST_F(WindowHandlesTest, NoWindowHandleIsNeverAliveAndTakesNoCommand)
{
    EXPECT_FALSE(IsWindowAlive(0));
    EXPECT_FALSE(PostCommand(0, 1651));
    EXPECT_FALSE(SendCommand(0, 1651));
    RecordingTarget target;
    // A window needs both a target and an owner. With either one null, registration gives 0, the
    // same value that the calls above treat as no window.
    EXPECT_EQ(RegisterWindow(&target, nullptr), 0u);
    EXPECT_EQ(RegisterWindow(nullptr, QCoreApplication::instance()), 0u);
}

TEST_F(WindowHandlesTest, HandlesAreDistinctAndNotReusedAfterTheWindowGoes)
{
    // Both windows share this target, so handles that differ cannot have been derived from the
    // target alone.
    RecordingTarget target;
    auto first = std::make_unique<QObject>();
    const HWND a = RegisterWindow(&target, first.get());
    // The first owner goes before the second window is registered, which is the moment when a
    // freed handle could be handed out again.
    first.reset();
    QObject second;
    const HWND b = RegisterWindow(&target, &second);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_FALSE(IsWindowAlive(a));
    EXPECT_TRUE(IsWindowAlive(b));
    // The old handle must be refused even though its target is registered again under b; otherwise
    // a late command would land in the wrong window.
    EXPECT_FALSE(PostCommand(a, 1651));
    Drain();
    EXPECT_TRUE(target.Received().empty());
}

TEST_F(WindowHandlesTest, UnregisteringByHandleOrByDestroyingTheOwnerEndsTheWindow)
{
    RecordingTarget target;
    QObject kept;
    const HWND byHandle = RegisterWindow(&target, &kept);
    // The owner is still alive here, so it is the explicit call alone that ends the window.
    UnregisterWindow(byHandle);
    EXPECT_FALSE(IsWindowAlive(byHandle));
    EXPECT_FALSE(SendCommand(byHandle, 1));

    auto owner = std::make_unique<QObject>();
    const HWND byOwner = RegisterWindow(&target, owner.get());
    EXPECT_TRUE(IsWindowAlive(byOwner));
    // No UnregisterWindow call this time: the destruction of the owner has to end the registration
    // by itself, and before reset returns, as no events are pumped before the check.
    owner.reset();
    EXPECT_FALSE(IsWindowAlive(byOwner));
    EXPECT_FALSE(SendCommand(byOwner, 1));
    EXPECT_TRUE(target.Received().empty());
}

TEST_F(WindowHandlesTest, PostIsQueuedAndDeliveredInOrderOnTheGuiThread)
{
    RecordingTarget target;
    QObject owner;
    const HWND handle = RegisterWindow(&target, &owner);
    EXPECT_TRUE(PostCommand(handle, 1657, 1));
    EXPECT_TRUE(PostCommand(handle, 1658, 2));
    EXPECT_TRUE(target.Received().empty()) << "a post must not run inside the caller";
    Drain();
    auto received = target.Received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].id, 1657);
    EXPECT_EQ(received[0].value, 1);
    EXPECT_EQ(received[1].id, 1658);
    EXPECT_EQ(received[1].value, 2);
    EXPECT_TRUE(received[0].onGuiThread);
}

TEST_F(WindowHandlesTest, PostFromAWorkerIsDroppedWhenTheWindowDiesBeforeDelivery)
{
    RecordingTarget target;
    auto owner = std::make_unique<QObject>();
    const HWND handle = RegisterWindow(&target, owner.get());
    bool posted = false;
    // A plain bool is enough for the result, because the join below orders the worker's write
    // before the read.
    std::thread worker([&] { posted = PostCommand(handle, 1655, 7); });
    worker.join();
    // True means only that the command was queued. The owner dies before Drain, so delivery has to
    // look at the window again and drop the command.
    EXPECT_TRUE(posted);
    owner.reset();
    Drain();
    EXPECT_TRUE(target.Received().empty());
}

TEST_F(WindowHandlesTest, CommandsToSeveralWindowsArriveInTheOrderTheyWereQueued)
{
    std::vector<int> order;
    struct OrderTarget : CommandTarget
    {
        // Shared by both targets, so it shows the order across windows, which two separate records
        // could not. It has no lock: the handlers run on the GUI thread, which also reads it after
        // Drain.
        std::vector<int>* order;
        void OnCommand(int id, std::intptr_t) override { order->push_back(id); }
    } first, second;
    first.order = &order;
    second.order = &order;
    QObject firstOwner;
    QObject secondOwner;
    const HWND a = RegisterWindow(&first, &firstOwner);
    const HWND b = RegisterWindow(&second, &secondOwner);
    // The commands alternate between the windows on purpose. One queue for both gives 1, 2, 3, 4,
    // while a queue for each window could give 1, 3, 2, 4.
    std::thread worker([&] {
        PostCommand(a, 1);
        PostCommand(b, 2);
        PostCommand(a, 3);
    });
    // The join comes before the GUI thread posts 4, otherwise 4 could overtake the worker's
    // commands and the expected order would not be fixed.
    worker.join();
    PostCommand(b, 4);
    Drain();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(WindowHandlesTest, SendFromTheGuiThreadRunsBeforeItReturns)
{
    RecordingTarget target;
    QObject owner;
    const HWND handle = RegisterWindow(&target, &owner);
    EXPECT_TRUE(SendCommand(handle, 1651, 3));
    // Read without pumping events first, so the entry can only come from a direct call inside
    // SendCommand.
    auto received = target.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].id, 1651);
    EXPECT_EQ(received[0].value, 3);
}

TEST_F(WindowHandlesTest, SendFromAWorkerReturnsAfterTheGuiThreadHandledIt)
{
    RecordingTarget target;
    QObject owner;
    const HWND handle = RegisterWindow(&target, &owner);
    std::atomic<bool> done{false};
    bool sent = false;
    std::size_t seenByWorker = 0;
    std::thread worker([&] {
        sent = SendCommand(handle, 1659, 42);
        // Counted on the worker straight after the send returns: 1 shows that the handler had
        // already recorded the command by then.
        seenByWorker = target.Received().size();
        done = true;
    });
    // WaitFor pumps events while it polls, which lets the GUI thread serve the send. Joining first
    // would leave the GUI thread waiting for the worker and the worker waiting for the GUI thread.
    ASSERT_TRUE(WaitFor([&] { return done.load(); }, 10s)) << "send dead-locked";
    worker.join();
    EXPECT_TRUE(sent);
    EXPECT_EQ(seenByWorker, 1u) << "send returned before the handler ran";
    auto received = target.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].value, 42);
    EXPECT_TRUE(received[0].onGuiThread);
}

TEST_F(WindowHandlesTest, SendFromAWorkerGivesFalseInsteadOfHangingWhenTheWindowDiesFirst)
{
    RecordingTarget target;
    auto owner = std::make_unique<QObject>();
    const HWND handle = RegisterWindow(&target, owner.get());
    std::atomic<bool> done{false};
    // Starts as true, so that the false expected below has to come from SendCommand.
    bool sent = true;
    // Read before the worker starts, so that calls left in the queue from earlier do not pass for
    // the worker's send.
    const std::size_t queuedBefore = QueuedGuiCalls();
    std::thread worker([&] {
        sent = SendCommand(handle, 1660);
        done = true;
    });
    // Not pumping: the worker's send stays queued until the window is gone. A
    // send that came after the window went would never be queued at all.
    EXPECT_TRUE(WaitWithoutEvents([&] { return QueuedGuiCalls() > queuedBefore; }, 10s))
        << "the worker's send was not queued";
    owner.reset();
    // Events are pumped again from here, now that the owner is gone, and the worker must be
    // released without its command reaching the target.
    ASSERT_TRUE(WaitFor([&] { return done.load(); }, 10s)) << "worker hangs on a dead window";
    worker.join();
    EXPECT_FALSE(sent);
    EXPECT_TRUE(target.Received().empty());
}

TEST_F(WindowHandlesTest, AHandlerMaySendToOtherWindowsAndCloseItsOwn)
{
    RecordingTarget first;
    RecordingTarget second;
    QObject firstOwner;
    QObject secondOwner;
    const HWND a = RegisterWindow(&first, &firstOwner);
    const HWND b = RegisterWindow(&second, &secondOwner);
    // Runs on the GUI thread inside the delivery to a. It makes a nested delivery to b and then
    // ends its own window while its own call is still on the stack.
    first.onCommand = [&](int) {
        SendCommand(b, 1653);
        UnregisterWindow(a);
    };
    std::atomic<bool> done{false};
    std::thread worker([&] {
        SendCommand(a, 1651);
        done = true;
    });
    ASSERT_TRUE(WaitFor([&] { return done.load(); }, 10s)) << "registry lock held during a handler";
    worker.join();
    EXPECT_EQ(second.Received().size(), 1u);
    EXPECT_FALSE(IsWindowAlive(a));
}

TEST(WindowHandlesWithoutApplicationTest, NothingIsDeliveredAndBothCallsSaySo)
{
    // This test stands outside the fixture because SetUp would create the application. It holds
    // only if nothing earlier in the same process has created one.
    ASSERT_EQ(QCoreApplication::instance(), nullptr) << "needs a process without an application";
    RecordingTarget target;
    QObject owner;
    const HWND handle = RegisterWindow(&target, &owner);
    EXPECT_TRUE(IsWindowAlive(handle));
    EXPECT_FALSE(PostCommand(handle, 1651));
    bool sent = true;
    // The join follows at once and no events are pumped, so the send has to give up by itself
    // instead of waiting for a GUI thread to serve it.
    std::thread([&] { sent = SendCommand(handle, 1651); }).join();
    EXPECT_FALSE(sent);
    EXPECT_TRUE(target.Received().empty());
}

} // namespace

namespace {

TEST_F(WindowHandlesTest, AHandlerThatWaitsForAWorkerStillServesThatWorkersSend)
{
    // The handler of a posted command waits for a worker; the worker sends a
    // command to another window before it ends. The wait runs inside the
    // delivery of the first command, so the second must still get through.
    RecordingTarget waiting;
    // The worker sends to this second target, so its command does not depend on the handler of the
    // first one having finished.
    RecordingTarget other;
    QObject waitingOwner;
    QObject otherOwner;
    const HWND a = RegisterWindow(&waiting, &waitingOwner);
    const HWND b = RegisterWindow(&other, &otherOwner);
    // Atomic because the waiting handler polls it while the worker writes it.
    std::atomic<bool> sent{false};
    bool workerEnded = false;
    waiting.onCommand = [&](int) {
        std::thread worker([&] { sent = SendCommand(b, 1653); });
        // This inner wait pumps events inside the running handler, and that is what lets the
        // worker's send to b be delivered.
        workerEnded = WaitFor([&] { return sent.load(); }, 10s);
        worker.join();
    };
    ASSERT_TRUE(PostCommand(a, 1651));
    // The limit is longer than the 10 s of the inner wait, which runs within this one.
    ASSERT_TRUE(WaitFor([&] { return !waiting.Received().empty() && other.Received().size() == 1; }, 15s));
    EXPECT_TRUE(workerEnded) << "the send dead-locked against the waiting handler";
}

} // namespace
