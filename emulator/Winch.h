#pragma once
#include <cstdint>

// The winch and its depth encoder as the logger counts them: a counter that
// moves linearly with the cable speed between changes. Times are emulator ms.
class Winch
{
public:
    void Reset(double countsPerCm);

    double Counter(double t) const;
    std::int32_t CounterValue(double t) const;
    double DepthMetres(double t) const { return Counter(t) / (countsPerCm * 100.0); }
    double SpeedMetresPerMinute() const { return speed; }
    double CountsPerCm() const { return countsPerCm; }

    void SetSpeed(double t, double metresPerMinute);
    void Preset(double t, std::int32_t counter);
    // A new encoder resolution keeps the counter where it is: the wheel has
    // not moved, only the counts per metre changed.
    void SetCountsPerCm(double t, double value);

    // Emulator time at or after `t` at which the counter reaches `value`, or a
    // negative number when it never does at the current speed.
    double TimeOfCounter(double t, double value) const;

private:
    void Rebase(double t);
    double CountsPerMs() const { return speed * countsPerCm / 600.0; }

    double baseTime = 0.0;
    double baseCounter = 0.0;
    double speed = 0.0; // m/min, positive going down
    double countsPerCm = 80.0;
};
