/*
 * Tells whether an export has a curve to write, and gathers line depths in millimetres into a
 * running extent, from single depths or from another extent.
 */
#include "export/LasExportOptions.h"

#include <algorithm>

#include "header/MeasuredDepth.h"

bool LasExportOptions::AnyCurve() const
{
    return useSpeed || useNaturalGamma || useTemp ||
           std::any_of(useWindCps.begin(), useWindCps.end(), [](bool on) { return on; });
}

void LasLineExtent::Take(std::int32_t depthMm)
{
    shallowestMm = any ? std::min(shallowestMm, depthMm) : depthMm;
    deepestMm = any ? std::max(deepestMm, depthMm) : depthMm;
    betweenCentimetres = betweenCentimetres || WrittenDepthDecimals(depthMm) == 3;
    any = true;
}

void LasLineExtent::Take(const LasLineExtent& other)
{
    if (other.any) {
        Take(other.shallowestMm);
        Take(other.deepestMm);
        // The two ends may be whole centimetres while a line between them is not, so the flag is
        // carried over by itself.
        betweenCentimetres = betweenCentimetres || other.betweenCentimetres;
    }
}
