#pragma once
#include <chrono>

// Emulator time in milliseconds: the monotonic clock scaled by a rate, so that
// tests can run the logger faster than real time or freeze it and step it.
class EmulatorClock
{
public:
    using RealTime = std::chrono::steady_clock::time_point;

    EmulatorClock();
    void Reset();
    double Now() const;
    void SetRate(double rate);
    double Rate() const { return rate; }
    void Advance(double milliseconds);
    // Real time at which emulator time reaches `emulatorMs`; RealTime::max()
    // while the clock is frozen.
    RealTime RealTimeOf(double emulatorMs) const;

private:
    RealTime realBase;
    double emulatorBase = 0.0;
    double rate = 1.0;
};
