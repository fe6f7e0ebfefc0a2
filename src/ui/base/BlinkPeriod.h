#pragma once

// Blink period in ms of the live-view controls' blink settings: 0 slow, 1
// medium, 2 fast, any larger value a period of its own. A negative value
// falls back to the medium period.
inline unsigned BlinkPeriodOf(int setting)
{
    switch (setting) {
    case 0:
        return 2000;
    case 1:
        return 1000;
    case 2:
        return 500;
    default:
        return setting > 0 ? static_cast<unsigned>(setting) : 1000;
    }
}
