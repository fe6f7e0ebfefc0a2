#pragma once
#include <chrono>
#include <functional>

// Long enough that only a fault runs into it, even on a loaded machine.
inline constexpr std::chrono::milliseconds kGenerousWait{std::chrono::seconds(30)};

// Waits until `done` holds or `bound` has passed and gives whether it holds.
// The GUI thread keeps delivering events meanwhile, so timers fire and calls
// queued by workers run.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds bound = kGenerousWait);

// The same wait with nothing delivered: for a test that needs a call to stay
// queued for the GUI thread while a worker gets somewhere.
bool WaitWithoutEvents(const std::function<bool()>& done, std::chrono::milliseconds bound = kGenerousWait);
