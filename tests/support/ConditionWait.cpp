/*
 * Polls a condition until it holds or a time limit passes, with or without delivering GUI events.
 */
#include "support/ConditionWait.h"

#include <thread>

#include "platform/GuiWait.h"

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds bound)
{
    return WaitPumping(done, bound);
}

bool WaitWithoutEvents(const std::function<bool()>& done, std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    // `done` is tested before the clock, so a bound of zero still tests it once.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
