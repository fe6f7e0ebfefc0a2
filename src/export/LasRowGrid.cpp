/*
 * Spaces rows a step apart between records: RowsFor sets how many are due, then NextRowMm gives
 * them singly or LastRowMm skips to the last.
 */
#include "export/LasRowGrid.h"

#include <cstdlib>

#include "app/AcquisitionBlocks.h"

LasRowGrid::LasRowGrid(std::int32_t firstDepthMm, std::int32_t stepMm)
    : stepMm(stepMm), gridMm(std::int64_t{firstDepthMm} - stepMm), lastUsedMm(gridMm)
{
}

std::int64_t LasRowGrid::RowsFor(std::int32_t depthMm)
{
    const std::int64_t stepAbs = std::llabs(stepMm);
    rowsLeft = 0;
    if (stepAbs == 0 || 2 * std::llabs(lastUsedMm - depthMm) < stepAbs) {
        return 0;
    }
    lastUsedMm = depthMm;
    recordMm = depthMm;
    const std::int64_t ahead = (depthMm - gridMm) * (stepMm > 0 ? 1 : -1);
    recordAhead = ahead > 0;
    // Rounded half away from zero, in whole millimetres.
    rowsLeft = (2 * std::llabs(ahead) + stepAbs) / (2 * stepAbs);
    return rowsLeft;
}

std::int32_t LasRowGrid::NextRowMm()
{
    --rowsLeft;
    // The last row takes the record's own depth, so rounding does not build up.
    gridMm = rowsLeft == 0 && recordAhead ? recordMm : gridMm + stepMm;
    return static_cast<std::int32_t>(gridMm);
}

std::int32_t LasRowGrid::LastRowMm()
{
    gridMm = recordAhead ? recordMm : gridMm + rowsLeft * stepMm;
    rowsLeft = 0;
    return static_cast<std::int32_t>(gridMm);
}

std::int32_t LasGridStepMm(const LasRunInfo& info)
{
    return (info.exportMode == RecModeUp ? -10 : 10) * info.header.step;
}
