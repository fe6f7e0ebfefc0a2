#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "QtTestApp.h"
#include "platform/GuiCallQueue.h"
#include "platform/WorkerThread.h"
#include "support/TestApplication.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

long MsSince(Clock::time_point from)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - from).count());
}

// A worker that sits in a "read" until its gate opens.
struct Gate
{
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    void Open()
    {
        std::lock_guard lock(mutex);
        open = true;
        opened.notify_all();
    }
    void Pass()
    {
        std::unique_lock lock(mutex);
        opened.wait(lock, [this] { return open; });
    }
};

TEST(WorkerThreadWait, AnEndedThreadStaysWaitableAndReturnsAtOnce)
{
    auto worker = WorkerThread::Start("quick", [] {});
    ASSERT_TRUE(worker->Wait(2s));
    std::this_thread::sleep_for(20ms); // the thread itself is long gone now

    // At once, not at the time-out: the bound leaves a loaded machine room to
    // schedule this thread and still lies far below the 2 s.
    const auto start = Clock::now();
    EXPECT_TRUE(worker->Wait(2000ms));
    EXPECT_TRUE(worker->HasEnded());
    EXPECT_LT(MsSince(start), 1000);
}

TEST(WorkerThreadWait, ARunningThreadIsWaitedForNoLongerThanTheTimeOut)
{
    Gate gate;
    auto worker = WorkerThread::Start("slow", [&] { gate.Pass(); });
    for (const bool onGuiThread : {false, true}) {
        SCOPED_TRACE(onGuiThread ? "GUI thread" : "other thread");
        if (onGuiThread) {
            EnsureTestApplication();
        }
        long waited = 0;
        bool ended = true;
        // A wait that overran by a whole time-out would reach twice its
        // length; less than that is a loaded machine's scheduling.
        auto measure = [&] {
            const auto start = Clock::now();
            ended = worker->Wait(1000ms);
            waited = MsSince(start);
        };
        if (onGuiThread) {
            measure();
        } else {
            std::thread(measure).join();
        }
        EXPECT_FALSE(ended);
        EXPECT_GE(waited, 1000);
        EXPECT_LT(waited, 2000);
    }
    gate.Open();
    EXPECT_TRUE(worker->Wait(2s));
}

TEST(WorkerThreadWait, TheGuiThreadKeepsServingAWorkerItWaitsFor)
{
    EnsureTestApplication();
    // The worker needs the GUI thread to answer before it can end; a wait that
    // did not dispatch events would dead-lock until its time-out.
    int answer = 0;
    auto worker = WorkerThread::Start("asks-gui", [&] {
        RunOnGuiThread([&] {
            answer = 42;
            return true;
        });
    });
    const auto start = Clock::now();
    EXPECT_TRUE(worker->Wait(10s));
    EXPECT_LT(MsSince(start), 5000);
    EXPECT_EQ(answer, 42);
}

TEST(WorkerThreadUnblock, TheUnblockActionGetsABlockedWorkerOut)
{
    Gate gate;
    auto worker = WorkerThread::Start("reader", [&] { gate.Pass(); });
    worker->SetUnblockAction([&] { gate.Open(); });
    EXPECT_FALSE(worker->Wait(50ms));

    EXPECT_TRUE(UnblockAndWait(worker, 2s));
    EXPECT_TRUE(UnblockAndWait(nullptr, 0ms)); // no worker: nothing to wait for
}

TEST(WorkerThreadUnblock, AnEndedWorkerIsNotUnblockedAgain)
{
    int calls = 0;
    auto worker = WorkerThread::Start("done", [] {});
    worker->SetUnblockAction([&] { ++calls; });
    ASSERT_TRUE(worker->Wait(2s));
    worker->Unblock();
    EXPECT_EQ(calls, 0);
}

TEST(WorkerThreadRegistry, AWorkerWhoseRecordWasDroppedIsStillFoundAndWaitedFor)
{
    Gate gate;
    std::atomic<bool> ended{false};
    {
        auto worker = WorkerThread::Start("orphan", [&] {
            gate.Pass();
            ended = true;
        });
        worker->SetUnblockAction([&] { gate.Open(); });
    }
    ASSERT_FALSE(WorkerThread::Running().empty());
    EXPECT_TRUE(WorkerThread::UnblockAndWaitAll(2s));
    EXPECT_TRUE(ended);
    EXPECT_TRUE(WorkerThread::Running().empty());
}

TEST(WorkerThreadRegistry, WhatAnOrphanWorkerDidIsSeenOnceAllAreWaitedFor)
{
    // The shut-down waits for every worker and then frees what they wrote
    // to. A worker that dropped its own record must still hand its writes
    // over to that wait; a plain int shows a missing hand-over under the
    // thread sanitizer.
    int written = 0;
    std::weak_ptr<WorkerThread> record = WorkerThread::Start("orphan", [&] { written = 42; });
    while (!record.expired()) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(WorkerThread::UnblockAndWaitAll(2s));
    EXPECT_EQ(written, 42);
}

TEST(WorkerThreadRegistry, WaitingForAllGivesUpWhenOneDoesNotEnd)
{
    Gate gate;
    auto stuck = WorkerThread::Start("stuck", [&] { gate.Pass(); });
    const auto start = Clock::now();
    EXPECT_FALSE(WorkerThread::UnblockAndWaitAll(1000ms));
    EXPECT_LT(MsSince(start), 2000);
    gate.Open();
    EXPECT_TRUE(stuck->Wait(2s));
}

TEST(WorkerThreadPriority, ALowerPriorityIsAppliedAndARefusedOneStillRunsTheBody)
{
    for (const auto priority : {WorkerThread::Priority::Lowest, WorkerThread::Priority::TimeCritical}) {
        int nice = 0;
        bool ran = false;
        auto worker = WorkerThread::Start(
            "prio",
            [&] {
                ran = true;
                errno = 0;
                nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
            },
            priority);
        ASSERT_TRUE(worker->Wait(2s));
        EXPECT_TRUE(ran);
        if (priority == WorkerThread::Priority::Lowest) {
            EXPECT_GE(nice, 10);
        }
    }
}

} // namespace

namespace {

// Sets its flag only once its destructor has finished: stands for whatever a
// worker's body holds (a device, a file, a view of the shared blocks).
struct SlowToRelease
{
    explicit SlowToRelease(std::atomic<bool>& flag) : released(&flag) {}
    ~SlowToRelease()
    {
        std::this_thread::sleep_for(150ms);
        released->store(true);
    }
    std::atomic<bool>* released;
};

} // namespace

TEST(WorkerThreadEnd, AnEndedWorkerHasAlreadyLetGoOfWhatItsBodyHeld)
{
    std::atomic<bool> released{false};
    auto holder = std::make_shared<SlowToRelease>(released);
    auto worker = WorkerThread::Start("holder", [holder] {});
    holder.reset();
    ASSERT_TRUE(worker->Wait(5s));
    EXPECT_TRUE(released) << "ended while the body's captures were still being destroyed";
}

TEST(WorkerThreadRegistry, AWorkerStartedWhileAllAreWaitedForIsWaitedForToo)
{
    // The monitor starts a receive thread when it finds the logger; doing so
    // just as the shut-down waits must not leave that thread behind.
    Gate gate;
    std::atomic<bool> lateEnded{false};
    std::shared_ptr<WorkerThread> late;
    std::mutex lateMutex;
    auto starter = WorkerThread::Start("starter", [&] {
        gate.Pass();
        auto started = WorkerThread::Start("late", [&] {
            std::this_thread::sleep_for(300ms);
            lateEnded = true;
        });
        std::lock_guard lock(lateMutex);
        late = started;
    });
    starter->SetUnblockAction([&] { gate.Open(); });
    EXPECT_TRUE(WorkerThread::UnblockAndWaitAll(10s));
    EXPECT_TRUE(lateEnded) << "a worker started during the wait was left running";
    std::lock_guard lock(lateMutex);
    ASSERT_TRUE(late);
    EXPECT_TRUE(late->Wait(10s));
}
