#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include "stream/ReplayPaceWait.h"

// A pace that the test gives: each wait asks for its interval and lasts until
// the test lets one record through, or until the player is stopped.
class ManualPace : public ReplayPaceWait
{
public:
    void Wait(std::chrono::microseconds interval, const std::function<bool()>& stopped) override
    {
        std::unique_lock lock(mutex_);
        asked_.push_back(interval);
        changed_.notify_all();
        changed_.wait(lock, [&] { return released_ > 0 || stopped(); });
        if (released_ > 0) {
            --released_;
        }
    }
    void Wake() override
    {
        std::lock_guard lock(mutex_);
        changed_.notify_all();
    }

    void Release(int records)
    {
        std::lock_guard lock(mutex_);
        released_ += records;
        releasedTotal_ += records;
        changed_.notify_all();
    }
    // Every record let through so far.
    int ReleasedTotal() const
    {
        std::lock_guard lock(mutex_);
        return releasedTotal_;
    }
    std::vector<std::chrono::microseconds> Asked() const
    {
        std::lock_guard lock(mutex_);
        return asked_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::chrono::microseconds> asked_;
    int released_ = 0;
    int releasedTotal_ = 0;
};
