/*
 * Turns a recorded run into a SEG-2 file in two walks over one source. The first, ScanSeg2Run,
 * gathers depths and block sizes; from these follow the trace sizes, and so the pointers of the
 * file descriptor, which has to stand in front of the traces. The second, TracePass, reads the
 * records again and appends their samples. Both walks count only records with a spectrum block, so
 * that a trace index means the same in each. Sizes and traces pass the same depth test, or the
 * pointers would miss their traces.
 */
#include "export/Seg2Export.h"

#include <algorithm>
#include <filesystem>

#include "export/Seg2Layout.h"
#include "export/Seg2Texts.h"
#include "header/MeasuredDepth.h"
#include "settings/WholeFileWriter.h"

namespace {

// Output is handed to the file in pieces of this size rather than per trace.
constexpr std::size_t kFlushBytes = 1 << 18;

// One record and its blocks, in buffers of the export's own.
struct RecordBuffers
{
    // Both blocks have the largest size, so that one set of buffers serves the whole walk. How
    // much of block1 counts follows from the record's spectrumCode, which a skipped record gives
    // as well.
    DataRecord record;
    std::vector<std::uint8_t> block1 = std::vector<std::uint8_t>(kLargeBlockBytes);
    std::vector<std::uint8_t> block2 = std::vector<std::uint8_t>(kLargeBlockBytes);

    RunRead Next(Seg2RecordSource& source) { return source.Next(record, block1, block2); }
    std::size_t BlockBytes() const { return RecordBlockBytes(record.spectrumCode); }
};

class ProgressSteps
{
public:
    ProgressSteps(const Seg2Progress& progress, std::size_t total) : progress(progress), total(total) {}
    // Reports whole percents, rounded down, and only when the value changes: with 400 traces,
    // Done(4) to Done(7) all give 1 and call back once. An empty selection counts as 100 at once,
    // which also avoids dividing by zero.
    void Done(std::size_t done)
    {
        const int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
        if (progress && percent != last) {
            progress(percent);
        }
        last = percent;
    }

private:
    const Seg2Progress& progress;
    std::size_t total;
    int last = -1;
};

// The trace of the run's index `trace`, which the scan holds.
const Seg2TraceEntry& HeldTrace(const Seg2RunScan& scan, std::size_t trace)
{
    // The index must lie within the held traces: the subtraction is unsigned and nothing is
    // checked here. With firstTrace 100, trace 103 is traces[3].
    return scan.traces[trace - scan.firstTrace];
}

// The selection cut to the traces the scan holds.
Seg2Selection HeldSelection(const Seg2RunScan& scan, Seg2Selection selection)
{
    // Afterwards HeldTrace may be called for each index of the selection. A scan holding 100 to
    // 149 cuts start 120, count 100 to count 30; the depth limits stay as they were.
    const std::size_t heldEnd = scan.firstTrace + scan.traces.size();
    selection.start = std::clamp(selection.start, scan.firstTrace, heldEnd);
    selection.count = std::min(selection.count, heldEnd - selection.start);
    return selection;
}

bool Written(const Seg2HeaderKeys& keys, const Seg2Selection& selection, std::int32_t depthMm)
{
    return selection.Holds(Seg2WrittenDepthMm(keys, depthMm));
}

// One size per trace to be written, in run order. The skipping must match that of WriteTraces,
// since the pointers are summed from this list.
std::vector<std::uint32_t> TraceSizes(const Seg2RunScan& scan, Seg2Selection selection,
                                      const Seg2HeaderKeys& keys)
{
    std::vector<std::uint32_t> sizes;
    for (std::size_t i = selection.start; i < selection.start + selection.count; ++i) {
        if (!Written(keys, selection, HeldTrace(scan, i).depthMm)) {
            continue;
        }
        sizes.push_back(
            static_cast<std::uint32_t>(Seg2TraceBytes(Seg2SampleCount(HeldTrace(scan, i).blockBytes))));
    }
    return sizes;
}

// The file's strings carry a single sample count, taken from the first trace that will be written.
// When the depth limits leave none, the first held trace stands in, so the scan must not be empty.
std::size_t SamplesPerScan(const Seg2RunScan& scan, Seg2Selection selection, const Seg2HeaderKeys& keys)
{
    for (std::size_t i = selection.start; i < selection.start + selection.count; ++i) {
        if (Written(keys, selection, HeldTrace(scan, i).depthMm)) {
            return Seg2SampleCount(HeldTrace(scan, i).blockBytes);
        }
    }
    return Seg2SampleCount(HeldTrace(scan, scan.firstTrace).blockBytes);
}

// The second walk over the run, writing as it goes.
class TracePass
{
public:
    // Source, scan and keys are kept by reference and must outlive the pass. The calls go in the
    // order Open, Append for the descriptor, WriteTraces, Finish.
    TracePass(Seg2RecordSource& source, const Seg2RunScan& scan, const Seg2HeaderKeys& keys)
        : source(source), scan(scan), keys(keys)
    {
    }

    bool Open(const std::string& outputPath) { return writer.Open(outputPath); }
    void Append(std::string_view bytes) { pending.append(bytes); }
    Seg2Outcome WriteTraces(Seg2Selection selection, const Seg2Progress& progress);
    Seg2Outcome Finish();

private:
    bool AppendTrace();

    Seg2RecordSource& source;
    const Seg2RunScan& scan;
    const Seg2HeaderKeys& keys;
    WholeFileWriter writer;
    std::string pending;
    RecordBuffers buffers;
    std::vector<float> samples;
};

// A record that differs from the first walk stops the pass, since the
// pointers already laid out would no longer hold.
Seg2Outcome TracePass::WriteTraces(Seg2Selection selection, const Seg2Progress& progress)
{
    if (!source.Rewind()) {
        return Seg2Outcome::RunChanged;
    }
    ProgressSteps steps(progress, selection.count);
    steps.Done(0);
    const std::size_t end = selection.start + selection.count;
    // The index moves on only at a record with a block, so the loop may read more records than it
    // counts traces.
    for (std::size_t trace = 0; trace < end;) {
        // The scan checked the records in front of the selection.
        const RunRead read = trace < selection.start ? source.Skip(buffers.record) : buffers.Next(source);
        if (read != RunRead::Record) {
            return Seg2Outcome::RunChanged;
        }
        if (buffers.BlockBytes() == 0) {
            continue;
        }
        // Traces in front of firstTrace have no entry to compare with. From there on the block
        // must have the size the pointers were computed from.
        if (trace >= scan.firstTrace && buffers.BlockBytes() != HeldTrace(scan, trace).blockBytes) {
            return Seg2Outcome::RunChanged;
        }
        // The index is raised here whether or not the trace is written, so it already includes the
        // current one below: with start 5, trace 5 becomes 6 and one trace is reported done.
        if (trace++ < selection.start || !Written(keys, selection, buffers.record.depthMm)) {
            continue;
        }
        if (!AppendTrace()) {
            return Seg2Outcome::WriteFailed;
        }
        steps.Done(trace - selection.start);
    }
    return Seg2Outcome::Exported;
}

// Only pending grows until it reaches 256 KiB, so true may mean that nothing has gone to the file
// yet. What remains is left to Finish.
bool TracePass::AppendTrace()
{
    const std::span<const std::uint8_t> block(buffers.block1.data(), buffers.BlockBytes());
    Seg2Samples(block, samples);
    AppendSeg2Trace(pending, Seg2TraceStrings(keys, buffers.record, block), samples);
    if (pending.size() < kFlushBytes) {
        return true;
    }
    const bool written = writer.Write(pending);
    pending.clear();
    return written;
}

// Runs only after a complete walk; Commit is what puts the new file in place of an earlier one.
Seg2Outcome TracePass::Finish()
{
    if (!writer.Write(pending)) {
        return Seg2Outcome::WriteFailed;
    }
    switch (writer.Commit()) {
    case WholeFileWriter::Result::Written:
        return Seg2Outcome::Exported;
    case WholeFileWriter::Result::WriteFailed:
        return Seg2Outcome::WriteFailed;
    default:
        return Seg2Outcome::CannotCreate;
    }
}

// The first depth is recognised by a count of zero, so the count must be raised last.
void NoteTrace(Seg2RunScan& scan, std::int32_t depthMm)
{
    if (scan.traceCount == 0) {
        scan.firstDepthMm = depthMm;
    }
    scan.lastDepthMm = depthMm;
    scan.depthsMm.push_back(depthMm);
    ++scan.traceCount;
}

} // namespace

Seg2RunScan ScanSeg2Run(Seg2RecordSource& source)
{
    return ScanSeg2Run(source, Seg2Selection{0, kSeg2MaxTraces});
}

Seg2RunScan ScanSeg2Run(Seg2RecordSource& source, Seg2Selection kept)
{
    Seg2RunScan scan;
    scan.firstTrace = kept.start;
    if (!source.Rewind()) {
        // The scan then counts as damaged with no records, which WriteSeg2File answers with
        // NoRecord.
        scan.stop = RunRead::Failed;
        return scan;
    }
    RecordBuffers buffers;
    const std::size_t checkedEnd = kept.start + kept.count;
    while (scan.traceCount < checkedEnd) {
        // The stop reason is stored before it is tested, and the failing record is not counted, so
        // records + 1 is its number in the run.
        if ((scan.stop = buffers.Next(source)) != RunRead::Record) {
            return scan;
        }
        ++scan.records;
        if (buffers.BlockBytes() == 0) {
            continue;
        }
        // Traces in front of the kept ones are fully checked and counted, but only their depths
        // are stored.
        if (scan.traceCount >= kept.start) {
            scan.traces.push_back({buffers.record.depthMm, static_cast<std::uint16_t>(buffers.BlockBytes())});
        }
        NoteTrace(scan, buffers.record.depthMm);
    }
    while ((scan.stop = source.Skip(buffers.record)) == RunRead::Record) {
        ++scan.records;
        if (buffers.BlockBytes() > 0) {
            NoteTrace(scan, buffers.record.depthMm);
        }
    }
    return scan;
}

std::int32_t Seg2WrittenDepthMm(const Seg2HeaderKeys& keys, std::int32_t depthMm)
{
    return GammaDepthMm(depthMm, keys.RecMode, keys.step, keys.OffsetGamma);
}

// The step divides by the number of traces, so a single trace gives 0 instead of a division by
// zero. A run logged upwards gives a negative step; a run without traces leaves zeros.
Seg2DepthSpan Seg2DepthSpanOf(const Seg2RunScan& scan, const Seg2HeaderKeys& keys)
{
    Seg2DepthSpan span;
    if (scan.depthsMm.empty()) {
        return span;
    }
    for (const std::int32_t depthMm : scan.depthsMm) {
        span.writtenMm.push_back(Seg2WrittenDepthMm(keys, depthMm));
    }
    span.first = span.writtenMm.front() / 1000.0;
    span.last = span.writtenMm.back() / 1000.0;
    span.step = (span.last - span.first) / static_cast<double>(span.writtenMm.size());
    return span;
}

Seg2Selection Seg2TraceRange(std::optional<Seg2Selection> chosen, std::size_t traceCount)
{
    Seg2Selection range = chosen.value_or(Seg2Selection{0, traceCount});
    // The start is cut first, so the subtraction below cannot wrap. Of 120 traces, start 100 with
    // count 50 becomes count 20, and a start past the end gives an empty range.
    range.start = std::min(range.start, traceCount);
    range.count = std::min({range.count, traceCount - range.start, kSeg2MaxTraces});
    return range;
}

Seg2RunScan Seg2ScanHolding(Seg2RecordSource& source, Seg2RunScan scan, Seg2Selection selection)
{
    // A scan holding traces 0 to 16382 does not cover start 16000 with count 1000, which ends at
    // 17000, so the run is walked again from its first record.
    const bool held = selection.start >= scan.firstTrace &&
                      selection.start + selection.count <= scan.firstTrace + scan.traces.size();
    return held ? scan : ScanSeg2Run(source, selection);
}

Seg2Outcome WriteSeg2File(Seg2RecordSource& source, const Seg2RunScan& scan, Seg2Selection selection,
                          const Seg2HeaderKeys& keys, std::string_view runTitle,
                          const std::string& outputPath, const Seg2Progress& progress)
{
    if (scan.traces.empty()) {
        return scan.records == 0 ? Seg2Outcome::NoRecord : Seg2Outcome::NoSpectrum;
    }
    selection = HeldSelection(scan, Seg2TraceRange(selection, scan.traceCount));
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(outputPath).parent_path(), error);
    TracePass pass(source, scan, keys);
    if (error || !pass.Open(outputPath)) {
        return Seg2Outcome::CannotCreate;
    }
    // The descriptor goes into the pending buffer first, as its pointers count from the start of
    // the file.
    pass.Append(Seg2FileDescriptor(TraceSizes(scan, selection, keys),
                                   Seg2FileStrings(keys, SamplesPerScan(scan, selection, keys), runTitle)));
    const Seg2Outcome walked = pass.WriteTraces(selection, progress);
    return walked == Seg2Outcome::Exported ? pass.Finish() : walked;
}
