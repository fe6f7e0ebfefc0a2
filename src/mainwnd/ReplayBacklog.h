#pragma once
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>

// Counts the replayed samples handed to the GUI thread and not yet shown.
// The player reads records on its own clock; a GUI thread slower than that
// clock must hold the player back, or the queue of hand-overs, and the
// memory it takes, would grow with the length of the run.
class ReplayBacklog
{
public:
    // Waits while `limit` or more samples are queued, until `giveUp` says the
    // player has been stopped. `giveUp` is asked every few milliseconds.
    void WaitForRoom(std::size_t limit, const std::function<bool()>& giveUp);
    void Queued();
    // One queued sample reached the displays, or its hand-over was dropped.
    void Done();

    std::size_t Pending() const;
    // The most samples that were ever queued at once.
    std::size_t HighWater() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable room_;
    std::size_t pending_ = 0;
    std::size_t highWater_ = 0;
};
