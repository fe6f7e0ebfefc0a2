/*
 * Keeps typed or spun energy bounds and depth entries within what an export can use. The window
 * functions take the bounds by value and return the adjusted pair, moving the opposite bound when
 * the two come too close. The depth check works in the direction of the run and returns the usable
 * depth with a message when it had to change the entry.
 */
#include "export/LasEntryLimits.h"

#include <algorithm>
#include <cmath>

#include "header/MeasuredDepth.h"
#include "settings/NumberText.h"

namespace {

constexpr double kLowestStart = 0.06;
constexpr double kHighestStart = 2.99;
constexpr double kLowestEnd = 0.07;
constexpr double kHighestEnd = 3.0;

} // namespace

// The bound just entered wins: a start of 1.50 against an end of 1.20 moves the end to 1.51.
LasWindowBounds StoreWindowStart(LasWindowBounds bounds, double start, bool clamp)
{
    bounds.start = clamp ? std::clamp(start, kLowestStart, kHighestStart) : start;
    if (bounds.start + kLasWindowGap > bounds.end) {
        bounds.end = bounds.start + kLasWindowGap;
    }
    return bounds;
}

LasWindowBounds StoreWindowEnd(LasWindowBounds bounds, double end, bool clamp)
{
    bounds.end = clamp ? std::clamp(end, kLowestEnd, kHighestEnd) : end;
    if (bounds.start + kLasWindowGap > bounds.end) {
        bounds.start = bounds.end - kLasWindowGap;
    }
    return bounds;
}

double StepWindowBound(double value, bool isStart, bool up)
{
    if (up) {
        return std::min(value + kLasWindowGap, isStart ? kHighestStart : kHighestEnd);
    }
    return std::max(value - kLasWindowGap, isStart ? kLowestStart : kLowestEnd);
}

LasDepthCheck CheckLasDepth(const LasDepthSpan& span, double value, bool isFrom, double toDepth)
{
    const auto shown = [&span](double depth) { return ShownDepthMm(depth, span.decimals) / 1000.0; };
    const double first = shown(span.first);
    const double last = shown(span.last);
    const double step = std::fabs(span.gridStep);
    // Rounded before the comparisons, so rounding alone never counts as a correction.
    value = shown(value);
    double checked = value;
    if (first < last) {
        if (isFrom) {
            // With 10 to 50 m, a 0.1 m step and To at 30, a From of 35 becomes 29.9 and one of 5
            // becomes 10.
            checked = value < first ? first : (value > toDepth ? toDepth - step : value);
        } else {
            checked = value > last ? last : (value < first ? first + step : value);
        }
    } else {
        if (isFrom) {
            checked = value > first ? first : (value < last ? last + step : value);
        } else {
            checked = value < last ? last : (value > first ? first - step : value);
        }
    }
    LasDepthCheck check{checked, checked != value, {}};
    if (check.corrected) {
        const char* format = span.decimals >= 3 ? "%#.3f" : "%#.2f";
        check.message = "Bad entry value (begining " + FormatWithFixedFormat(first, format) + " ending " +
                        FormatWithFixedFormat(last, format) + ") \n";
    }
    return check;
}
