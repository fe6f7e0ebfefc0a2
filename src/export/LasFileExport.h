#pragma once
#include <cstdint>
#include <string>

#include "export/LasExportCallbacks.h"
#include "export/LasExportOptions.h"
#include "export/LasRecordSource.h"

enum class LasExportStatus
{
    Completed,       // the whole run (or what the operator kept at a gap) is in the file
    StoppedAtDamage, // a damaged record ended the run early; the file holds what lay before
    Failed,          // no file was written; a file of that name is left as it was
};

// What the export did and what to tell the operator (a message box with `icon`).
struct LasExportResult
{
    LasExportStatus status = LasExportStatus::Failed;
    std::string message;
    unsigned icon = 0; // an MB_ICON value
    std::int64_t linesWritten = 0;
};

// Exports the run: "las.tmp" from the records, then the LAS file from it,
// written whole to options.outputPath or not at all.
LasExportResult ExportLasFile(RunRecordSource& source, const LasRunInfo& info,
                              const LasExportOptions& options, const LasExportCallbacks& callbacks);
// The same on the run data file options.inputPath.
LasExportResult ExportLasRunFile(const LasRunInfo& info, const LasExportOptions& options,
                                 const LasExportCallbacks& callbacks);
