#pragma once
#include <chrono>
#include <functional>

// Waits of the GUI thread must keep delivering events: a worker that sends a
// command or raises a message box is waiting for the GUI thread, and the GUI
// thread may be waiting for that worker. Every wait of the program goes
// through these functions, so that neither side can block the other.

// True on the thread that owns the application object (the GUI thread).
bool IsGuiThread();

// Delivers the events that wait for the calling thread, once, and returns.
// Does nothing on a thread other than the GUI thread.
void PumpEvents();

// Waits until `done` gives true or `timeout` has passed; returns whether
// `done` gave true. `done` is checked first, so a condition that already holds
// returns at once. On the GUI thread events keep being delivered meanwhile (the
// handlers may run inside this call); elsewhere it is a plain wait.
bool WaitPumping(const std::function<bool()>& done, std::chrono::milliseconds timeout);

// The same without a deadline.
void WaitPumping(const std::function<bool()>& done);

// A pause that keeps the GUI thread responsive.
void SleepPumping(std::chrono::milliseconds duration);
