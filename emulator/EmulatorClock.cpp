/*
 * Keeps emulator time as a base plus the real milliseconds since realBase times the rate: 500 real
 * ms at rate 2 add 1000.
 */
#include "EmulatorClock.h"

#include <algorithm>

EmulatorClock::EmulatorClock() : realBase(std::chrono::steady_clock::now()) {}

void EmulatorClock::Reset()
{
    realBase = std::chrono::steady_clock::now();
    emulatorBase = 0.0;
    rate = 1.0;
}

double EmulatorClock::Now() const
{
    const std::chrono::duration<double, std::milli> real = std::chrono::steady_clock::now() - realBase;
    return emulatorBase + real.count() * rate;
}

void EmulatorClock::SetRate(double newRate)
{
    // Time so far is banked at the old rate first; changing the rate before this would rescale the
    // stretch already elapsed.
    emulatorBase = Now();
    realBase = std::chrono::steady_clock::now();
    rate = std::max(0.0, newRate);
}

void EmulatorClock::Advance(double milliseconds)
{
    if (milliseconds > 0.0) {
        emulatorBase += milliseconds;
    }
}

EmulatorClock::RealTime EmulatorClock::RealTimeOf(double emulatorMs) const
{
    // Also keeps a zero rate out of the division below.
    if (rate <= 0.0) {
        return RealTime::max();
    }
    // A moment already past gives a wait of 0, hence the present.
    const double wait = std::max(0.0, (emulatorMs - Now()) / rate);
    // Beyond a day the answer only matters as "not soon".
    if (wait > 86400000.0) {
        return RealTime::max();
    }
    return std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                  std::chrono::duration<double, std::milli>(wait));
}
