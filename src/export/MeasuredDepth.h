#pragma once
#include <cstdint>

#include "app/WellHeaderBlock.h"

// Where a record's measurements were made, in whole millimetres, the one rule
// both exports place them by. A record carries the depth of the sonde's depth
// point when the logger crossed a depth step; its counts were gathered over
// the step just travelled, so they belong half a step back toward where the
// sonde came from (up the hole in a down run, down it in an up run). The
// gamma detector sits the gamma offset above the depth point: gamma,
// temperature and the windows were measured that much shallower, the speed
// at the depth point itself.

// Half a step back toward where the sonde came from, for a header mode and
// step (cm); none in time and stacking runs, whose records close no step.
constexpr std::int32_t HalfStepBackMm(int headerRecMode, int stepCm)
{
    if (headerRecMode == HeaderModeDown) {
        return -5 * stepCm;
    }
    if (headerRecMode == HeaderModeUp) {
        return 5 * stepCm;
    }
    return 0;
}

// Where the gamma of a record at `depthMm` was measured.
constexpr std::int32_t GammaDepthMm(std::int32_t depthMm, int headerRecMode, int stepCm, int offsetGammaCm)
{
    return depthMm + HalfStepBackMm(headerRecMode, stepCm) - 10 * offsetGammaCm;
}
