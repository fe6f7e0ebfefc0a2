/*
 * Turns a run header's step and mode into a pace factor, then combines it with the slider position
 * and depth scale to get the wait before one record.
 */
#include "stream/ReplayPace.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int32_t kTimeLogMode = 10;
constexpr double kBaseMicroseconds = 5000.0;

std::int64_t SlowdownForScale(std::int64_t n, std::int32_t vScale)
{
    switch (vScale) {
    case 25:
        return n * 3;
    case 50:
        return n * 2;
    case 500:
        return std::max<std::int64_t>(n / 2, 1);
    default:
        return n;
    }
}

} // namespace

std::optional<double> ReplayStepFactor(std::int32_t step, std::int32_t logMode)
{
    if (step <= 0) {
        return std::nullopt;
    }
    if (logMode == kTimeLogMode) {
        return 1.0;
    }
    if (step > kMaxReplayStepCm) {
        return std::nullopt;
    }
    return step / 10.0;
}

std::chrono::microseconds ReplayInterval(double stepFactor, int sliderMax, int sliderPos, std::int32_t vScale)
{
    // With sliderMax 50 and sliderPos 25, n is 26: factor 1 and an unlisted scale give 130 ms. The
    // floor keeps n at 1 when the slider lies beyond its maximum.
    const std::int64_t n = std::max<std::int64_t>(static_cast<std::int64_t>(sliderMax) - sliderPos + 1, 1);
    const double us = static_cast<double>(SlowdownForScale(n, vScale)) * kBaseMicroseconds * stepFactor;
    return std::chrono::microseconds(static_cast<std::int64_t>(std::llround(us)));
}
