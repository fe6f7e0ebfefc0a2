/*
 * Limits replay by one count under a mutex: Queued raises it, Done lowers it and wakes the player
 * in WaitForRoom.
 */
#include "mainwnd/ReplayBacklog.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr std::chrono::milliseconds kGiveUpCheck{20};

} // namespace

void ReplayBacklog::WaitForRoom(std::size_t limit, const std::function<bool()>& giveUp)
{
    std::unique_lock lock(mutex_);
    while (pending_ >= limit && !giveUp()) {
        // Times out after 20 ms so that giveUp is asked again even if Done is never called.
        room_.wait_for(lock, kGiveUpCheck, [&] { return pending_ < limit; });
    }
}

void ReplayBacklog::Queued()
{
    std::lock_guard lock(mutex_);
    ++pending_;
    highWater_ = std::max(highWater_, pending_);
}

void ReplayBacklog::Done()
{
    {
        std::lock_guard lock(mutex_);
        // An extra Done would wrap the unsigned count and block the player.
        if (pending_ > 0) {
            --pending_;
        }
    }
    room_.notify_all();
}

std::size_t ReplayBacklog::Pending() const
{
    std::lock_guard lock(mutex_);
    return pending_;
}

std::size_t ReplayBacklog::HighWater() const
{
    std::lock_guard lock(mutex_);
    return highWater_;
}
