#pragma once
#include <cstdint>

#include "export/LasExportCallbacks.h"
#include "export/LasExportOptions.h"
#include "export/LasRecordSource.h"

// What building "las.tmp" met.
struct LasTmpSummary
{
    std::int32_t recordsRead = 0;
    std::int64_t rowsWritten = 0;
    bool stoppedAtGap = false; // the operator answered Yes to the gap question
    RecordReadResult endedBy = RecordReadResult::End;
    int openError = 0; // errno of a "las.tmp" that could not be created
};

enum class LasTmpStatus
{
    Built,
    CannotOpen,  // "las.tmp" could not be created
    ReadFailed,  // the system refused a read of the run
    WriteFailed, // "las.tmp" took less than a row
};

// Resamples an up or down run onto its grid (LasRowGrid), one row of
// "las.tmp" (options.tmpPath, replaced) per grid step, none past the last
// record; a time or stacking run gives a row per record. A damaged record
// ends the reading as the end of the run would; the summary says which.
LasTmpStatus BuildLasTmpFile(RunRecordSource& source, const LasRunInfo& info, const LasExportOptions& options,
                             const LasExportCallbacks& callbacks, LasTmpSummary& summary);
