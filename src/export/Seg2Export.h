#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/Seg2HeaderKeys.h"
#include "export/Seg2RecordSource.h"

// Exports a recorded run as a SEG-2 file, one trace per record that holds a
// spectrum block. The run is walked twice: once to learn what it holds, once
// to write it. Records without a block give no trace; the first damaged
// record ends what the run holds.

// A run of consecutive traces by index, of which those written at a depth
// (mm, where their gamma was measured) between lowMm and highMm are written:
// a run whose depth went back and forth may hold traces outside the range
// between those inside it.
struct Seg2Selection
{
    std::size_t start = 0;
    std::size_t count = 0;
    std::int32_t lowMm = std::numeric_limits<std::int32_t>::min();
    std::int32_t highMm = std::numeric_limits<std::int32_t>::max();

    bool Holds(std::int32_t writtenMm) const { return lowMm <= writtenMm && writtenMm <= highMm; }
};

struct Seg2TraceEntry
{
    std::int32_t depthMm = 0;
    std::uint16_t blockBytes = 0;
};

struct Seg2RunScan
{
    std::size_t firstTrace = 0;         // the run's index of traces[0]
    std::vector<Seg2TraceEntry> traces; // the checked traces kept, from firstTrace on
    std::size_t traceCount = 0;         // the run's traces up to the end or the damage
    std::int32_t firstDepthMm = 0;      // of the run's first trace
    std::int32_t lastDepthMm = 0;       // of the run's last trace
    std::vector<std::int32_t> depthsMm; // of every trace of the run, in order
    std::size_t records = 0;            // readable records before the end or the damage
    RunRead stop = RunRead::End;        // why the walk ended

    bool Damaged() const { return stop != RunRead::End; }
};

// Walks the run from its first record. Every record is checked up to the
// last of the traces `kept` (a file's worth from the first trace unless told
// otherwise), and those traces are kept; past them the walk only steps from
// head to head, counting the traces and noting the last depth for the
// depth-range dialog, so that a run far longer than a file costs little more
// than reading it. A damaged record ends the run; past the checked traces
// only a cut one is seen.
Seg2RunScan ScanSeg2Run(Seg2RecordSource& source);
Seg2RunScan ScanSeg2Run(Seg2RecordSource& source, Seg2Selection kept);

// What the depth-range dialog starts from: the depths the first and last
// traces are written at (where their gamma was measured) in metres, the
// run's depth per trace, and where every trace is written (mm).
struct Seg2DepthSpan
{
    double first = 0.0;
    double last = 0.0;
    double step = 0.0;
    std::vector<std::int32_t> writtenMm;
};
Seg2DepthSpan Seg2DepthSpanOf(const Seg2RunScan& scan, const Seg2HeaderKeys& keys);
// Where a trace of the run at `depthMm` is written.
std::int32_t Seg2WrittenDepthMm(const Seg2HeaderKeys& keys, std::int32_t depthMm);

// The traces to write: the chosen ones, or the whole run when nothing was
// chosen; never past the run's end nor more than a SEG-2 file holds.
Seg2Selection Seg2TraceRange(std::optional<Seg2Selection> chosen, std::size_t traceCount);

enum class Seg2Outcome
{
    Exported,
    NoRecord,     // not even the first record reads
    NoSpectrum,   // no record holds a spectrum block
    CannotCreate, // the output folder or file cannot be made
    WriteFailed,
    RunChanged, // the second walk did not find what the first found
};

// The scan that holds the traces of `selection`: `scan` itself when it
// does, else a new walk that checks the run up to them. A damaged record
// met on the way ends the run there, so that the selection may shrink.
Seg2RunScan Seg2ScanHolding(Seg2RecordSource& source, Seg2RunScan scan, Seg2Selection selection);

// Percent done, 0 to 100, each value once.
using Seg2Progress = std::function<void(int percent)>;

// Writes the selected traces, as far as `scan` holds them, to `outputPath`
// through a temporary file that replaces it only once whole; on any failure an earlier export stays as it
// was. Creates the output's folder when missing.
Seg2Outcome WriteSeg2File(Seg2RecordSource& source, const Seg2RunScan& scan, Seg2Selection selection,
                          const Seg2HeaderKeys& keys, std::string_view runTitle,
                          const std::string& outputPath, const Seg2Progress& progress = {});
