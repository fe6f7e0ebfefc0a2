/*
 * Computes the depth counter on demand from a base point and a constant rate. Changes of speed or
 * resolution first move the base to the present, so the counter never jumps.
 */
#include "Winch.h"

#include <cmath>
#include <limits>

void Winch::Reset(double value)
{
    baseTime = 0.0;
    baseCounter = 0.0;
    speed = 0.0;
    countsPerCm = value > 0.0 ? value : 80.0;
}

// At 6 m/min and 80 counts per cm the rate is 0.8 counts per ms, so 1000 ms add 800 counts, or 10
// cm.
double Winch::Counter(double t) const
{
    return baseCounter + (t - baseTime) * CountsPerMs();
}

std::int32_t Winch::CounterValue(double t) const
{
    const double value = std::floor(Counter(t));
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

void Winch::Rebase(double t)
{
    // Must precede the baseTime update, which Counter reads.
    baseCounter = Counter(t);
    baseTime = t;
}

void Winch::SetSpeed(double t, double metresPerMinute)
{
    Rebase(t);
    speed = std::isfinite(metresPerMinute) ? metresPerMinute : 0.0;
}

void Winch::Preset(double t, std::int32_t counter)
{
    baseTime = t;
    baseCounter = counter;
}

void Winch::SetCountsPerCm(double t, double value)
{
    if (!(value > 0.0) || !std::isfinite(value)) {
        return;
    }
    Rebase(t);
    countsPerCm = value;
}

double Winch::TimeOfCounter(double t, double value) const
{
    const double rate = CountsPerMs();
    const double now = Counter(t);
    if (rate == 0.0) {
        return now == value ? t : -1.0;
    }
    // A target behind the direction of travel gives an earlier time, hence -1.
    const double when = t + (value - now) / rate;
    return when >= t ? when : -1.0;
}
