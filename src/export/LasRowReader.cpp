/*
 * Works out which rows of the temporary file an export covers and builds output rows from them.
 * ExportRowRange turns depths into row indexes; ReadTmpRow takes one index and joins two rows of
 * the file, the one at that index and the one the gamma offset away.
 */
#include "export/LasRowReader.h"

#include <algorithm>
#include <cmath>

#include "app/AcquisitionBlocks.h"

namespace {

// A depth typed with two decimals lies a hair off the row it names once it is
// divided by the step (0.7 / 0.1 is 6.999...); the margin keeps it on that row.
std::int64_t RowAtDistance(double distance, double stepAbs)
{
    return static_cast<std::int64_t>(std::trunc(std::fabs(distance) / stepAbs + 1e-6));
}

} // namespace

LasRowRange ExportRowRange(const LasRunInfo& info, const LasExportOptions& options, std::int64_t rowsWritten)
{
    const std::int64_t lastRow = rowsWritten - 1;
    LasRowRange range{0, lastRow};
    const bool depthMode = info.exportMode == RecModeUp || info.exportMode == RecModeDown;
    if (depthMode && info.gridStepAbs > 0) {
        range.start = RowAtDistance(options.fromDepth - info.fileFirstDepth, info.gridStepAbs);
        const std::int64_t toRow = RowAtDistance(options.toDepth - info.fileFirstDepth, info.gridStepAbs);
        // The offset tail stops at the last row written: with a To row of 20, 5 offset rows and a
        // last row of 22, the end is 22, not 25.
        range.end = std::min(toRow + std::max(info.offsetRows, 0), lastRow);
    }
    if (options.reverseDepth)
        std::swap(range.start, range.end);
    return range;
}

LasRow ReadTmpRow(LasTmpFileReader& rows, LasTmpFileReader& gammaRows, std::int64_t i,
                  std::int32_t offsetRows, int exportMode)
{
    LasRow row;
    const LasTmpRecord* own = rows.Row(i);
    if (!own)
        return row;
    row.depth = own->depthCm / 100.0;
    if (own->speedWord != kLasNoSpeedWord)
        row.speed = own->speedWord / 100.0;
    const std::int64_t j = exportMode == RecModeUp ? i - offsetRows : i + offsetRows;
    // Near an end of the run j can fall outside the file; Row then gives nullptr and the result
    // keeps only what its own record gave.
    const LasTmpRecord* source = gammaRows.Row(j);
    if (!source)
        return row;
    if (source->nGamma != kLasNoGamma)
        row.gamma = source->nGamma;
    row.temperature = source->temperature;
    std::copy(source->windows.begin(), source->windows.end(), row.windows.begin());
    return row;
}
