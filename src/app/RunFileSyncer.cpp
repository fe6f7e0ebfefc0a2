#include "app/RunFileSyncer.h"

#include "platform/WorkerThread.h"

namespace {

// A wake-up lost between the check and the wait still leads to a sync soon.
constexpr std::chrono::milliseconds kRecheck{250};
constexpr std::chrono::milliseconds kStopWait{10000};

} // namespace

RunFileSyncer::RunFileSyncer(SyncAction sync) : sync_(std::move(sync))
{
    worker_ = WorkerThread::Start("run file sync", [this] { Run(); });
    // A recording still on when the program ends: the shut-down's wait then
    // gets the last records on the disk and the worker out of its loop.
    worker_->SetUnblockAction([this] { RequestStop(); });
}

RunFileSyncer::~RunFileSyncer()
{
    Stop();
    worker_->SetUnblockAction({});
}

void RunFileSyncer::RecordAccepted()
{
    accepted_.fetch_add(1, std::memory_order_release);
    wake_.notify_one();
}

void RunFileSyncer::Stop()
{
    RequestStop();
    worker_->Wait(kStopWait);
}

void RunFileSyncer::RequestStop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
}

void RunFileSyncer::Run()
{
    // A failed sync is tried again with the next record, not in a tight loop.
    std::uint64_t attempted = 0;
    for (;;) {
        bool last = false;
        {
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, kRecheck, [&] { return stopping_ || accepted_.load() != attempted; });
            last = stopping_;
        }
        const std::uint64_t target = accepted_.load(std::memory_order_acquire);
        if (target != synced_.load()) {
            attempted = target;
            if (sync_()) {
                synced_.store(target);
            } else {
                syncFailed_ = true;
            }
        }
        if (last) {
            return;
        }
    }
}
