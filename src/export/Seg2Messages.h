#pragma once
#include <string>

#include "export/Seg2Export.h"
#include "export/Seg2RunFiles.h"

// Status bar texts of the export.
extern const char* const g_seg2StatusChecking; // "Check file - wait..."
extern const char* const g_seg2StatusExported; // only once the file is whole
extern const char* const g_seg2StatusFailed;

// The status once the file is whole, with its full path: the operator chose
// the run, not where its SEG-2 file goes.
std::string Seg2ExportedStatus(const std::string& outputPath);

// The box for a run that cannot be exported; empty for Ok.
std::string Seg2InputMessage(Seg2InputCheck check, const Seg2RunFiles& files);
// The box for a failed export (a stop icon for CannotCreate, which says the
// file cannot be opened); empty for Exported.
std::string Seg2OutcomeMessage(Seg2Outcome outcome);
// The warning for a run whose walk ended at a damaged record; empty when the
// run ends cleanly.
std::string Seg2DamageWarning(const Seg2RunScan& scan);
