/*
 * Checks waits that keep the application responsive: on the GUI thread WaitPumping delivers events
 * until its condition holds or its time is up, and it can be called on a worker too. Its result
 * tells whether the condition came true. A flag that only a timer sets is a plain bool, since the
 * timer's function runs on the waiting thread itself, while flags shared between running threads
 * are atomic.
 */
#include "platform/GuiWait.h"
#include "support/TestApplication.h"

#include <QTimer>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace std::chrono_literals;

namespace {

TEST(GuiWaitTest, OnlyTheApplicationsThreadIsTheGuiThread)
{
    EnsureTestApplication();
    EXPECT_TRUE(IsGuiThread());
    // Starts as true so that the check fails if the worker never stores its answer.
    bool workerIsGui = true;
    std::thread([&] { workerIsGui = IsGuiThread(); }).join();
    EXPECT_FALSE(workerIsGui);
}

TEST(GuiWaitTest, AConditionThatAlreadyHoldsReturnsAtOnce)
{
    EnsureTestApplication();
    int checks = 0;
    EXPECT_TRUE(WaitPumping(
        [&] {
            ++checks;
            return true;
        },
        0ms));
    // A limit of 0ms still allows one look at the condition.
    EXPECT_EQ(checks, 1);
}

TEST(GuiWaitTest, TheGuiThreadKeepsDeliveringEventsWhileItWaits)
{
    EnsureTestApplication();
    bool fired = false;
    QTimer::singleShot(10ms, [&] { fired = true; });
    EXPECT_TRUE(WaitPumping([&] { return fired; }, 10s));
}

TEST(GuiWaitTest, AWaitThatNeverSucceedsEndsAtItsDeadline)
{
    EnsureTestApplication();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(WaitPumping([] { return false; }, 50ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
}

TEST(GuiWaitTest, AWorkerWaitsPlainlyForAnotherThread)
{
    EnsureTestApplication();
    std::atomic<bool> flag{false};
    std::atomic<bool> workerDone{false};
    std::thread worker([&] {
        WaitPumping([&] { return flag.load(); });
        workerDone = true;
    });
    flag = true;
    EXPECT_TRUE(WaitPumping([&] { return workerDone.load(); }, 10s));
    worker.join();
}

TEST(GuiWaitTest, TheGuiThreadNoticesAConditionThatChangedWithoutAnEvent)
{
    EnsureTestApplication();
    // The GUI thread has been asleep in its event loop for a while when the
    // worker sets the flag, and no event follows that would wake it.
    std::atomic<bool> go{false};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        WaitPumping([&] { return go.load(); });
        done = true;
    });
    QTimer::singleShot(100ms, [&] { go = true; });
    EXPECT_TRUE(WaitPumping([&] { return done.load(); }, 10s));
    worker.join();

    // go is already true here, so the setter may finish before the wait below begins or in the
    // middle of it, and the wait must end either way.
    std::atomic<bool> late{false};
    std::thread setter([&] {
        WaitPumping([&] { return go.load(); });
        late = true;
    });
    WaitPumping([&] { return late.load(); });
    setter.join();
}

TEST(GuiWaitTest, SleepPumpingDeliversEventsDuringThePause)
{
    EnsureTestApplication();
    bool fired = false;
    QTimer::singleShot(0ms, [&] { fired = true; });
    // Even a timer of 0ms needs a pass of the event loop, so a plain sleep would leave fired
    // false.
    SleepPumping(30ms);
    EXPECT_TRUE(fired);
}

} // namespace
