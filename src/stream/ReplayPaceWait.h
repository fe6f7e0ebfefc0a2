#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

// The wait between two replayed records. The player's thread waits out each
// interval here; a stop or the shut-down wakes it early.
class ReplayPaceWait
{
public:
    virtual ~ReplayPaceWait() = default;
    // Returns when `interval` has passed, or earlier once `stopped` holds
    // after a Wake.
    virtual void Wait(std::chrono::microseconds interval, const std::function<bool()>& stopped) = 0;
    // Any thread: a Wait whose `stopped` now holds returns.
    virtual void Wake() = 0;
};

// The pace of the steady clock, as the program replays.
class SteadyPaceWait : public ReplayPaceWait
{
public:
    void Wait(std::chrono::microseconds interval, const std::function<bool()>& stopped) override;
    void Wake() override;

private:
    std::mutex mutex_;
    std::condition_variable wake_;
};
