/*
 * Checks that work posted to a window handle, from a worker or from the GUI thread itself, runs
 * later on the GUI thread in the order of posting, and only while the window still exists. Each
 * test registers an object for a handle, posts to it and then waits, which lets the event loop run
 * the queue. A handle made for a bare object takes calls but no commands; one made with a target
 * takes commands as well.
 */
#include "platform/GuiCallQueue.h"
#include "platform/GuiWait.h"
#include "platform/WindowHandles.h"
#include "support/ConditionWait.h"
#include "support/TestApplication.h"

#include <QObject>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// What ran on the GUI thread, in order, and whether every call ran there.
struct RunLog
{
    std::mutex mutex;
    std::vector<std::string> entries;
    bool allOnGuiThread = true;

    void Add(const std::string& entry)
    {
        std::lock_guard lock(mutex);
        entries.push_back(entry);
        // One entry from another thread turns the flag false for good, because it is combined with
        // its former value.
        allOnGuiThread = allOnGuiThread && IsGuiThread();
    }
    std::vector<std::string> Entries()
    {
        std::lock_guard lock(mutex);
        return entries;
    }
};

struct LoggingTarget : CommandTarget
{
    RunLog* log = nullptr;
    void OnCommand(int id, std::intptr_t) override { log->Add("command " + std::to_string(id)); }
};

class PostToWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureTestApplication(); }
    // Waits until `count` entries ran, with a bound no loaded machine reaches.
    bool WaitForEntries(std::size_t count)
    {
        // Using >= also ends the wait when more entries ran than expected; comparing the whole log
        // then shows the surplus.
        return WaitFor([&] { return log.Entries().size() >= count; }, 20s);
    }
    RunLog log;
};

TEST_F(PostToWindowTest, AWindowThatHasGoneRunsNothing)
{
    auto window = std::make_unique<QObject>();
    const HWND handle = RegisterHandle(window.get());
    std::atomic<bool> postedWhileAlive{false};
    std::thread worker(
        [&] { postedWhileAlive = PostToWindow(handle, [&] { log.Add("queued while alive"); }); });
    // Joining handles no events, so the call is queued by now but cannot have run before the
    // window goes.
    worker.join();
    window.reset();
    // True only means that the call was queued; it is dropped when its turn comes, since the
    // window has gone.
    EXPECT_TRUE(postedWhileAlive);
    EXPECT_FALSE(PostToWindow(handle, [&] { log.Add("posted after the end"); }));
    EXPECT_FALSE(PostToWindow(0, [&] { log.Add("posted to no window"); }));

    // A call queued behind the dropped ones shows that they had their turn.
    std::atomic<bool> behind{false};
    ASSERT_TRUE(PostToGuiThread([&] { behind = true; }));
    ASSERT_TRUE(WaitFor([&] { return behind.load(); }, 20s));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(PostToWindowTest, ALiveWindowRunsItsCallsOnTheGuiThreadInOrderWithOtherPosts)
{
    QObject window;
    const HWND calls = RegisterHandle(&window);
    LoggingTarget target;
    target.log = &log;
    QObject commandWindow;
    const HWND commands = RegisterWindow(&target, &commandWindow);

    std::thread worker([&] {
        // Mixes calls, a command and a plain post, so that a separate queue for each kind would
        // show up as a wrong order.
        PostToWindow(calls, [&] { log.Add("call 1"); });
        PostCommand(commands, 2);
        PostToGuiThread([&] { log.Add("plain 3"); });
        PostToWindow(calls, [&] { log.Add("call 4"); });
    });
    worker.join();
    // Posted after the join, so it must come last, and it must wait for the event loop although
    // this is already the GUI thread.
    PostToWindow(calls, [&] { log.Add("call 5"); });
    EXPECT_TRUE(log.Entries().empty()) << "a post ran inside its caller";

    ASSERT_TRUE(WaitForEntries(5));
    EXPECT_EQ(log.Entries(),
              (std::vector<std::string>{"call 1", "command 2", "plain 3", "call 4", "call 5"}));
    EXPECT_TRUE(log.allOnGuiThread);
}

TEST_F(PostToWindowTest, ACallOnlyHandleTakesNoCommandButLivesAsAWindow)
{
    auto window = std::make_unique<QObject>();
    const HWND handle = RegisterHandle(window.get());
    EXPECT_NE(handle, 0u);
    EXPECT_TRUE(IsWindowAlive(handle));
    EXPECT_FALSE(SendCommand(handle, 1651)) << "a handle without a target took a command";
    window.reset();
    EXPECT_FALSE(IsWindowAlive(handle));
    EXPECT_EQ(RegisterHandle(nullptr), 0u);
}

} // namespace
