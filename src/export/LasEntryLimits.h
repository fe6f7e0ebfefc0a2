#pragma once
#include <string>

// The limits of what the operator enters in the LAS export dialog, kept apart
// from the window so that they are tested without one: the energy window
// bounds (MeV) with their clamps and spin steps, and the depth range (m).

struct LasWindowBounds
{
    double start = 0.06;
    double end = 3.0;
};

constexpr double kLasWindowGap = 0.01; // the least width of a window, and one spin step

// A lower bound typed in: clamped to 0.06..2.99 when `clamp`, stored, and the
// upper bound pushed to keep the gap. A spin's release stores without clamps.
LasWindowBounds StoreWindowStart(LasWindowBounds bounds, double start, bool clamp);
// An upper bound typed in: clamped to 0.07..3.0 when `clamp`; the lower
// bound follows to keep the gap.
LasWindowBounds StoreWindowEnd(LasWindowBounds bounds, double end, bool clamp);

// One spin step of a bound, up or down, held within its range.
double StepWindowBound(double value, bool isStart, bool up);

// The depths a line of the run can be written at, from the end the run
// started at to the other, as the range check sees them, and the decimals
// the dialog shows them with.
struct LasDepthSpan
{
    double first = 0.0;
    double last = 0.0;
    double gridStep = 0.0;
    int decimals = 2;
};

struct LasDepthCheck
{
    double value = 0.0;
    bool corrected = false;
    std::string message; // "Bad entry value ..." when corrected
};

// Holds a From (isFrom) or To entry within the span; `toDepth` is the To
// entry, which bounds the From of a run whose depths grow. The entry is
// taken as the dialog shows it, to the span's decimals, so that the range the
// export writes is the one the operator sees.
LasDepthCheck CheckLasDepth(const LasDepthSpan& span, double value, bool isFrom, double toDepth);
