#include "platform/GuiCallQueue.h"

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

#include "support/ConditionWait.h"

using namespace std::chrono_literals;

namespace {

// Ends the process when a test dead-locks, so that the run reports it instead
// of hanging until the whole suite times out.
class Watchdog
{
public:
    explicit Watchdog(std::chrono::seconds limit)
    {
        std::thread([done = done_, limit] {
            const auto deadline = std::chrono::steady_clock::now() + limit;
            while (std::chrono::steady_clock::now() < deadline) {
                if (done->load()) {
                    return;
                }
                std::this_thread::sleep_for(10ms);
            }
            std::fprintf(stderr, "dead-locked\n");
            std::_Exit(1);
        }).detach();
    }
    ~Watchdog() { done_->store(true); }

private:
    // Leaked on purpose: the watchdog thread may look at it after the test.
    std::atomic<bool>* done_ = new std::atomic<bool>(false);
};

// Something a queued call holds that queues a call of its own when it goes,
// as a window's helper may do.
struct QueuesWhenReleased
{
    ~QueuesWhenReleased()
    {
        PostToGuiThread([] {});
    }
};

TEST(GuiCallQueueTest, CallsThatNeverRanGoWithTheApplicationAndReleaseTheirWaiters)
{
    if (QCoreApplication::instance() != nullptr) {
        GTEST_SKIP() << "needs a process without an application";
    }
    static int argc = 1;
    static char name[] = "test_platform";
    static char* argv[] = {name, nullptr};
    auto* app = new QCoreApplication(argc, argv);
    Watchdog watchdog(30s);

    auto held = std::make_shared<QueuesWhenReleased>();
    ASSERT_TRUE(PostToGuiThread([held] {}));
    std::weak_ptr<QueuesWhenReleased> watch = held;
    held.reset();

    std::atomic<int> result{-1};
    std::thread worker([&] { result = RunOnGuiThread([] { return true; }) ? 1 : 0; });
    // The held call and the worker's: the worker now waits for its call to run.
    // A worker still on its way would find no application and never wait.
    EXPECT_TRUE(WaitWithoutEvents([] { return QueuedGuiCalls() == 2; }, 10s))
        << "the worker's call was not queued";

    // Nothing was ever delivered; the application goes with both calls queued.
    delete app;
    worker.join();
    EXPECT_EQ(result, 0) << "a call that never ran was reported as run";
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(PostToGuiThread([] {})) << "a call was queued with no application";
}

} // namespace
