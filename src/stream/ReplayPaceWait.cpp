#include "stream/ReplayPaceWait.h"

void SteadyPaceWait::Wait(std::chrono::microseconds interval, const std::function<bool()>& stopped)
{
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, interval, stopped);
}

void SteadyPaceWait::Wake()
{
    // Under the lock: a waiter that has just found `stopped` false is then
    // already waiting and is not missed.
    std::lock_guard lock(mutex_);
    wake_.notify_all();
}
