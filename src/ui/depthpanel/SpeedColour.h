#pragma once
#include "platform/DrawingHelpers.h"

// How a logging speed is shown against the fastest speed the acquisition
// period allows: yellow with a margin of 1.5 m/min, then through orange to
// red, and red and blinking beyond. Only the depth modes ramp.
struct SpeedLook
{
    COLORREF colour = 0;
    bool blink = false;
};

SpeedLook LookForSpeed(double speed, double maxSpeed, bool depthMode);
