#pragma once
#include <string>

#include "export/LasExportOptions.h"
#include "export/LasFileText.h"
#include "export/LasRecordSource.h"

// Walks the run from its first record and works out what the export needs:
// first and last depth, the record count, the mode, the grid step, and the
// span and decimals of the depths its lines can be written at. False (the operator is told
// kLasInvalidRunText) for a run whose header mode is unknown or whose step is not above 0, and for a run
// whose first record does not read back whole or whose records cannot be read at all. A damaged record later
// in the run ends the walk: the run is what lies before it.
bool LoadLasRun(RunRecordSource& source, const WellHeaderBlock& header, LasRunInfo& info);

enum class LasLoadStatus
{
    Loaded,
    CannotOpen, // the run data file does not open for reading
    Invalid,    // refused by LoadLasRun: kLasInvalidRunText
};
// Loads the run data file at `path`: LoadLasRun on its records.
LasLoadStatus LoadLasRunFile(const std::string& path, const WellHeaderBlock& header, LasRunInfo& info);

// What the dialog shows of a whole run with the `ticked` curves, as the file
// will hold it: the depths of its first and last line (m), their decimals and
// the spacing its STEP states (mm). With nothing ticked, every curve.
struct LasWholeRunView
{
    double first = 0.0;
    double last = 0.0;
    int decimals = 2;
    std::int32_t intervalMm = 0;
};
LasWholeRunView WholeRunView(const LasRunInfo& info, LasMeasurePoints ticked);
