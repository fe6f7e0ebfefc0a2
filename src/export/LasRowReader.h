#pragma once
#include <cstdint>

#include "export/LasExportOptions.h"
#include "export/LasFileText.h"
#include "export/LasTmpFile.h"

// The rows of "las.tmp" that the LAS file holds, first to last in the order
// they are written. A row index past either end stands for no row.
struct LasRowRange
{
    std::int64_t start = 0;
    std::int64_t end = 0;
};
// The From and To rows of the depth range (To followed by the gamma offset's
// tail rows) in the up and down modes, every row in the time and stacking
// modes, never past the last row written; reversed when the operator asks.
LasRowRange ExportRowRange(const LasRunInfo& info, const LasExportOptions& options, std::int64_t rowsWritten);

// Row i as the line writer takes it, at its grid depth: its own depth and
// speed from `rows`, and gamma, temperature and windows from the row that
// lies the gamma offset away (earlier in an up run, later otherwise), read
// from `offsetRows`: two readers of the same file, so that each walks it in
// order. Values that are not there come back as kLasNull; a depth of
// kLasNull means no row.
LasRow ReadTmpRow(LasTmpFileReader& rows, LasTmpFileReader& gammaRows, std::int64_t i,
                  std::int32_t offsetRows, int exportMode);
