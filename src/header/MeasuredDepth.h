#pragma once
#include <cstdint>

#include "app/WellHeaderBlock.h"

// Where a record's measurements were made: the one rule that the depth-log
// image, live and replayed, and both exports place them by; the counters show
// the sonde's depth. A record carries the depth of the sonde's depth point
// when the logger crossed a depth step; its counts were gathered over the step
// just travelled, so they belong half a step back toward where the sonde came
// from (up the hole in a down run, down it in an up run). The gamma detector
// sits the gamma offset above the depth point: gamma, temperature and the
// windows were measured that much shallower, the speed at the depth point
// itself.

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

// Where the gamma of a record at `depthMm` was measured, as the exports write it.
constexpr std::int32_t GammaDepthMm(std::int32_t depthMm, int headerRecMode, int stepCm, int offsetGammaCm)
{
    return depthMm + HalfStepBackMm(headerRecMode, stepCm) - 10 * offsetGammaCm;
}

// The depth-log image draws a record over the step its counts were gathered
// in: its rows begin half a step further back than where the exports write its
// gamma, and so centre on it.
constexpr std::int32_t ImageRowsStartMm(std::int32_t depthMm, int headerRecMode, int stepCm,
                                        int offsetGammaCm)
{
    return GammaDepthMm(depthMm, headerRecMode, stepCm, offsetGammaCm) +
           HalfStepBackMm(headerRecMode, stepCm);
}

// Where the speed of a record at `depthMm` was measured: at the depth point,
// half a step back.
constexpr std::int32_t SpeedDepthMm(std::int32_t depthMm, int headerRecMode, int stepCm)
{
    return depthMm + HalfStepBackMm(headerRecMode, stepCm);
}

// A file writes a depth with two decimals, or with three where it falls
// between centimetres, so that no depth is written rounded.
constexpr int WrittenDepthDecimals(std::int32_t depthMm)
{
    return depthMm % 10 != 0 ? 3 : 2;
}

// A depth (m) as shown or typed with `decimals` decimals (2 or 3), rounded
// to the nearest, half away from zero, in millimetres: the one rounding of a
// depth to fewer digits in both exports and their dialogs.
std::int32_t ShownDepthMm(double metres, int decimals);

// The gamma offset (cm) of a run whose header lacks its key: the offset the
// sonde table gives a sonde without one, which the recorder then writes.
constexpr std::int32_t kDefaultGammaOffsetCm = 180;

// A sonde's gamma offset (cm) as a run's header records it: whole centimetres.
std::int32_t RecordedGammaOffsetCm(double gammaOffsetCm);

// Where the gamma of a record was measured: the depth the record holds (m)
// less the gamma offset that the run's header holds (cm).
double GammaDepth(double recordDepth, std::int32_t offsetGammaCm);

// Where the gamma of a live sample at the sonde's depth `sondeDepth` (m) was
// measured, with the current sonde's gamma offset (cm): exactly where the
// replay of its record will place it.
double LiveGammaDepth(double sondeDepth, double gammaOffsetCm);

// Where the image's rows begin (m) of a record that the displays hold at
// `shownDepth` (GammaDepth, LiveGammaDepth: its depth less the gamma offset),
// in a run of `recordingMode` sampled every `stepCm`.
double ImageRowsStart(double shownDepth, int recordingMode, int stepCm);
