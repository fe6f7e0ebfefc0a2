/*
 * Turns a sonde's depth into the depth where the gamma was measured and the depth where image rows
 * begin. The live path goes through the same millimetre record and whole-centimetre offset as a
 * stored run, so both give equal depths.
 */
#include "header/MeasuredDepth.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/FreeHelpers.h"
#include "header/HeaderFileText.h"
#include "stream/DataRecord.h"

std::int32_t RecordedGammaOffsetCm(double gammaOffsetCm)
{
    return TruncateToInt32(gammaOffsetCm);
}

double GammaDepth(double recordDepth, std::int32_t offsetGammaCm)
{
    return recordDepth - offsetGammaCm / 100.0;
}

double LiveGammaDepth(double sondeDepth, double gammaOffsetCm)
{
    DataRecord record;
    record.depthMm = DepthMillimetres(sondeDepth);
    return GammaDepth(record.DepthMetres(), RecordedGammaOffsetCm(gammaOffsetCm));
}

double ImageRowsStart(double shownDepth, int recordingMode, int stepCm)
{
    // The gamma offset passed is 0 because the shown depth already has it taken off. A down run at
    // 10 m with a 10 cm step gives 10000 - 50 - 50 = 9900 mm, so 9.9 m.
    return ImageRowsStartMm(DepthMillimetres(shownDepth), HeaderRecModeFor(recordingMode), stepCm, 0) /
           1000.0;
}

std::int32_t ShownDepthMm(double metres, int decimals)
{
    // NaN would pass through the clamp, and casting it to an integer is undefined.
    if (std::isnan(metres)) {
        return 0;
    }
    const double unitsPerMetre = decimals >= 3 ? 1000.0 : 100.0;
    // With two decimals 2.375 m becomes 237.5, rounds to 238 and gives 2380 mm; with three it
    // stays 2375.
    const double mm = RoundHalfAway(metres * unitsPerMetre) * (1000.0 / unitsPerMetre);
    constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(mm, kLowest, kHighest));
}
