#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class WorkerThread;

// Puts the records of a recording on the disk soon after they are accepted, on
// a worker of its own, so that a power cut loses at most the last second of a
// run while the receive thread only counts and wakes.
class RunFileSyncer
{
public:
    // `sync` puts what was written so far on the disk; false when it failed.
    using SyncAction = std::function<bool()>;

    explicit RunFileSyncer(SyncAction sync);
    ~RunFileSyncer();
    RunFileSyncer(const RunFileSyncer&) = delete;
    RunFileSyncer& operator=(const RunFileSyncer&) = delete;

    // The writer accepted a record; any thread, cheap.
    void RecordAccepted();
    // Syncs what is still pending and ends the worker; waits for it.
    void Stop();

    // Records accepted, and of those the ones known to be on the disk.
    std::uint64_t Accepted() const { return accepted_.load(); }
    std::uint64_t Synced() const { return synced_.load(); }
    bool SyncFailed() const { return syncFailed_.load(); }

private:
    void Run();
    void RequestStop();

    SyncAction sync_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::atomic<std::uint64_t> accepted_{0};
    std::atomic<std::uint64_t> synced_{0};
    std::atomic<bool> syncFailed_{false};
    std::shared_ptr<WorkerThread> worker_;
};
