#pragma once
#include <string>

#include "app/AcquisitionBlocks.h"

// How fast the logger can send frames over the link as it is set up, and how
// fast the cable may then move: the depth panel and the magnifier show these.
struct AcquisitionTiming
{
    int periodMs = 0;      // frame period, never below 250 ms
    double maxSpeed = 0.0; // m/min at which the cable moves one depth interval per period
};

// The link speed a baud divisor gives, as the logger's panels write it; null
// for a divisor the link does not know.
const char* BaudTextFor(int divisor);

// `baudText` is set for the divisors the link knows and left as it was for
// any other. With `useComputedPeriod` the speed follows the link's own
// period (before its 250 ms floor), otherwise the time interval.
AcquisitionTiming ComputeAcquisitionTiming(const AcquisitionParams& params, std::string& baudText,
                                           bool useComputedPeriod);
