/*
 * Maps a speed, its limit and the mode to a colour and a blink flag, keeping no state between
 * calls.
 */
#include "ui/depthpanel/SpeedColour.h"

#include <cmath>

namespace {
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr double kMarginMPerMin = 1.5;
} // namespace

SpeedLook LookForSpeed(double speed, double maxSpeed, bool depthMode)
{
    const double threshold = maxSpeed - kMarginMPerMin;
    if (std::fabs(speed) < threshold || !depthMode) {
        return {kYellow, false};
    }
    // With maxSpeed 10 the threshold is 8.5: a speed of 9, or -9, gives x = 128 and a green part
    // of 127; from 9.5 on it is red and blinks.
    const double x = (std::fabs(speed) - threshold) * 256.0;
    if (x <= 255.0) {
        return {RGB(255, static_cast<int>(255.0 - x), 0), false};
    }
    return {kRed, true};
}
