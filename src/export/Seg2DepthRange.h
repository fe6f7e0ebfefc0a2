#pragma once
#include <optional>
#include <string>

#include "export/Seg2Export.h"

// The arithmetic of the depth-range dialog: from the run's depth span to the
// traces of an export. The depths are those the traces are written at (where
// their gamma was measured), in metres; the span's step may be negative (a
// run logged upwards) and counts by its size.

// "Set" takes at most this many traces; the first proposal is cut a little
// later, past kSeg2MaxTraces steps.
constexpr std::size_t kSeg2MaxSetTraces = 16380;

inline constexpr const char* kSeg2NoTraceInRangeText =
    "No record of the run lies in the chosen depth range !!!";

struct Seg2RangeProposal
{
    double start = 0.0;
    double end = 0.0;
    std::string info;  // "Logging Depth : ..."
    std::string alert; // "Maximal ..." when the run is longer than a file holds
};
Seg2RangeProposal ProposeSeg2Range(const Seg2DepthSpan& span);

// The dialog's answer to "Set": either a selection (the dialog ends), or a
// message box and corrected entries (it stays open).
struct Seg2RangeAnswer
{
    std::optional<Seg2Selection> selection;
    std::string message;
    std::optional<double> start;
    std::optional<double> end;
    std::string alert; // set only when the range was too long
};
// "Set" takes the traces written between the two entries as shown (to the
// millimetre), both included.
Seg2RangeAnswer CheckSeg2Range(const Seg2DepthSpan& span, double startEntry, double endEntry);
