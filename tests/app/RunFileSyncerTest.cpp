#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "app/RunFileSyncer.h"
#include "platform/WorkerThread.h"
#include "support/ConditionWait.h"

namespace {

using Clock = std::chrono::steady_clock;

// Every record accepted is on the disk within a second: the seam records
// when each sync ran and how many records had been accepted by then.
TEST(RunFileSyncer, EveryAcceptedRecordSyncedWithinASecond)
{
    std::mutex mutex;
    std::vector<Clock::time_point> accepted;
    std::vector<std::pair<Clock::time_point, std::size_t>> syncs;
    std::size_t acceptedCount = 0;
    RunFileSyncer syncer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // a disk's pace
        std::lock_guard lock(mutex);
        syncs.emplace_back(Clock::now(), acceptedCount);
        return true;
    });
    for (int i = 0; i < 300; ++i) {
        {
            std::lock_guard lock(mutex);
            accepted.push_back(Clock::now());
            ++acceptedCount;
        }
        syncer.RecordAccepted();
        std::this_thread::sleep_for(std::chrono::milliseconds(i % 50 == 0 ? 30 : 1));
    }
    WaitFor([&] { return syncer.Synced() == syncer.Accepted(); });
    syncer.Stop();
    std::lock_guard lock(mutex);
    for (std::size_t i = 0; i < accepted.size(); ++i) {
        // The first sync that began after this record was accepted covers it.
        auto covering = std::find_if(syncs.begin(), syncs.end(), [&](const auto& s) { return s.second > i; });
        ASSERT_NE(covering, syncs.end()) << "record " << i << " never synced";
        EXPECT_LT(covering->first - accepted[i], std::chrono::seconds(1)) << "record " << i;
    }
    EXPECT_LT(syncs.size(), accepted.size()) << "syncs are not batched";
}

TEST(RunFileSyncer, FailedSyncIsReportedAndStopEnds)
{
    RunFileSyncer syncer([] { return false; });
    syncer.RecordAccepted();
    WaitFor([&] { return syncer.SyncFailed(); });
    EXPECT_TRUE(syncer.SyncFailed());
    syncer.Stop();
    EXPECT_EQ(syncer.Synced(), 0u);
}

// A recording still on when the program ends: the shut-down's last wait
// unblocks every worker, and the syncer then puts what is pending on the disk
// and ends instead of outliving the wait.
TEST(RunFileSyncer, TheShutDownsUnblockEndsItAfterALastSync)
{
    std::atomic<int> syncs{0};
    RunFileSyncer syncer([&] {
        ++syncs;
        return true;
    });
    syncer.RecordAccepted();
    WaitFor([&] { return syncer.Synced() == 1; });
    syncer.RecordAccepted();
    EXPECT_TRUE(WorkerThread::UnblockAndWaitAll(std::chrono::seconds(10)));
    EXPECT_EQ(syncer.Synced(), 2u);
    syncer.Stop();
    EXPECT_EQ(syncs.load(), 2);
}

} // namespace
