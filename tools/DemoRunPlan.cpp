#include "DemoRunPlan.h"

#include <cmath>

namespace {

constexpr double kMinStepMs = 250.0;

} // namespace

std::int32_t GridMillimetres(double depthMetres)
{
    return static_cast<std::int32_t>(std::lround(depthMetres * 1000.0));
}

int DemoRunPlan::ExpectedRecords() const
{
    const std::int32_t stepMm = depthInterval * 10;
    if (stepMm <= 0) {
        return 0;
    }
    return (GridMillimetres(endDepth) - GridMillimetres(startDepth)) / stepMm + 1;
}

std::string DemoRunPlan::Problem() const
{
    if (depthInterval == 0 || depthInterval > 255) {
        return "the depth interval must be 1 to 255 cm";
    }
    // The logger needs about 200 ms to send a spectrum; a faster winch makes
    // it report several steps at once, and the run could not begin exactly
    // at its start depth.
    const double stepMs = depthInterval * 600.0 / winchSpeed;
    if (!(winchSpeed > 0.0) || stepMs < kMinStepMs) {
        return "the winch speed must be above 0 and leave at least 250 ms per step";
    }
    if (!(presetDepth >= 0.0 && presetDepth < startDepth && startDepth < endDepth && endDepth < 2000.0)) {
        return "the depths must grow from the preset depth to the start and the end depth";
    }
    const std::int32_t stepMm = depthInterval * 10;
    for (double depth : {presetDepth, startDepth, endDepth}) {
        const std::int32_t mm = GridMillimetres(depth);
        if (mm % stepMm != 0 || std::fabs(mm - depth * 1000.0) > 1e-6) {
            return "the depths must lie on the step grid";
        }
    }
    // The recording starts once the spectrum one step above the start depth
    // has come, so the sonde must start at least two steps higher.
    if (GridMillimetres(startDepth) - GridMillimetres(presetDepth) < 2 * stepMm) {
        return "the preset depth must be at least two steps above the start depth";
    }
    if (runName.empty() || runName.find('/') != std::string::npos) {
        return "the run name must be a plain file name";
    }
    return {};
}
