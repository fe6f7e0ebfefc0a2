#include "export/LasFileExport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <future>
#include <memory>
#include <string_view>
#include <thread>

#include "app/AcquisitionBlocks.h"
#include "export/LasFileText.h"
#include "export/LasLines.h"
#include "export/LasReadAheadSource.h"
#include "export/LasResampler.h"
#include "export/LasTexts.h"
#include "export/LasTmpFile.h"
#include "header/MeasuredDepth.h"
#include "platform/FileTroubleText.h"
#include "platform/MessageBox.h"
#include "settings/WholeFileWriter.h"

namespace {

// Lines formatted and written as one piece: some 800 kB.
constexpr std::int64_t kBlockLines = 8192;
// Room for a block of lines (a line of every curve is some 100 bytes), taken
// at once rather than grown a copy at a time.
constexpr std::size_t kBlockBytes = kBlockLines * 128;
constexpr std::size_t kMaxWorkers = 4;
constexpr std::int64_t kProgressEvery = 1024;

LasExportResult Failure(std::string message, unsigned icon = MB_ICONSTOP)
{
    return {LasExportStatus::Failed, std::move(message), icon, 0};
}

// The lines to write, and what the header says of them: STRT and STOP are
// the first and last lines, STEP their spacing; a spacing that changes along
// the file gives 0, as the format asks. The lines themselves are walked again
// when they are written: only where each block of them starts is kept.
struct LasLineSpan
{
    LasHeaderDepths depths;
    std::int64_t lines = 0;
    bool holdsRecord = false; // a line holds a record's value, not only a gap's nulls
    bool readFailed = false;
    std::vector<LasLinePlace> blockStarts; // in the order of the run
};

LasLineSpan SpanOfLines(const LasRunInfo& info, const LasExportOptions& options)
{
    LasLineSpan span;
    LasLineWalker walker(info, options);
    if (!walker.Open(options.tmpPath)) {
        span.readFailed = true;
        return span;
    }
    std::int32_t firstMm = 0, lastMm = 0;
    std::int64_t spacing = 0;
    bool even = true, betweenCentimetres = false;
    LasLinePlace place = walker.Place();
    for (LasLine line; walker.Next(line); place = walker.Place()) {
        if (span.lines % kBlockLines == 0) {
            span.blockStarts.push_back(place);
        }
        if (span.lines == 0) {
            firstMm = line.depthMm;
        } else if (span.lines == 1) {
            spacing = std::int64_t{line.depthMm} - lastMm;
        } else {
            even = even && std::int64_t{line.depthMm} - lastMm == spacing;
        }
        lastMm = line.depthMm;
        betweenCentimetres = betweenCentimetres || WrittenDepthDecimals(line.depthMm) == 3;
        span.holdsRecord = span.holdsRecord || walker.HoldsRecord(line);
        ++span.lines;
    }
    span.readFailed = walker.ReadFailed();
    const int sign = options.reverseDepth ? -1 : 1;
    span.depths.start = (options.reverseDepth ? lastMm : firstMm) / 1000.0;
    span.depths.stop = (options.reverseDepth ? firstMm : lastMm) / 1000.0;
    span.depths.decimals = betweenCentimetres ? 3 : 2;
    span.depths.step = span.lines == 1 ? sign * info.gridStep : even ? sign * spacing / 1000.0 : 0.0;
    return span;
}

struct LinesText
{
    std::string text;
    std::int64_t count = 0;
    bool readFailed = false;
};

// What one worker formats a block with, kept from block to block: a walker
// whose readers stay open and text whose memory is used again, so that a
// block costs no new memory for the system to hand out and take back.
struct BlockFormatter
{
    BlockFormatter(const LasRunInfo& info, const LasExportOptions& options)
        : walker(info, options), opened(walker.Open(options.tmpPath))
    {
    }

    LasLineWalker walker;
    bool opened;
    std::vector<LasRow> reversed;
    LinesText lines;
};

// The data lines of block `block` of the span, formatted as the walk reads
// them or, reversed, once the block's lines have been read, last first.
void FormatBlock(BlockFormatter& formatter, const LasExportOptions& options, const LasLineSpan& span,
                 std::size_t block)
{
    LinesText& lines = formatter.lines;
    lines.text.clear();
    lines.text.reserve(kBlockBytes);
    lines.count = 0;
    lines.readFailed = !formatter.opened;
    if (lines.readFailed) {
        return;
    }
    LasLineWalker& walker = formatter.walker;
    walker.MoveTo(span.blockStarts[block]);
    const std::int64_t count =
        std::min(kBlockLines, span.lines - static_cast<std::int64_t>(block) * kBlockLines);
    std::vector<LasRow>& reversed = formatter.reversed;
    reversed.clear();
    for (LasLine line; lines.count < count && walker.Next(line); ++lines.count) {
        if (options.reverseDepth) {
            reversed.push_back(walker.Read(line));
        } else {
            AppendLasDataLine(lines.text, walker.Read(line), options, span.depths.decimals);
        }
    }
    for (auto row = reversed.rbegin(); row != reversed.rend(); ++row) {
        AppendLasDataLine(lines.text, *row, options, span.depths.decimals);
    }
    lines.readFailed = walker.ReadFailed() || lines.count < count;
}

// The LAS file being written, with the system's reason of its first failed
// write kept for the operator: what runs after the failure may change errno.
struct OutputFile
{
    WholeFileWriter writer;
    int writeError = 0;

    bool Write(std::string_view bytes)
    {
        if (writer.Write(bytes)) {
            return true;
        }
        writeError = writeError != 0 ? writeError : errno;
        return false;
    }
};

// Formatting the lines takes several times as long as writing them, so
// blocks of lines are formatted on worker threads and written in order; a
// few blocks in hand at a time keep the memory small.
bool WriteLines(OutputFile& output, const LasLineSpan& span, const LasRunInfo& info,
                const LasExportOptions& options, const LasExportCallbacks& callbacks, bool& readFailed)
{
    const std::size_t workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMaxWorkers);
    const std::size_t blockCount = span.blockStarts.size();
    std::vector<std::unique_ptr<BlockFormatter>> formatters;
    for (std::size_t k = 0; k < std::min(workers, blockCount); ++k) {
        formatters.push_back(std::make_unique<BlockFormatter>(info, options));
    }
    // Block k is formatted by formatter k % workers: the block before it
    // there has been written by the time it is queued.
    std::deque<std::future<void>> blocks;
    std::size_t queued = 0;
    std::size_t taken = 0;
    std::int64_t written = 0;
    // Reversed, the blocks go out last first, each turned round.
    const auto queueBlock = [&] {
        const std::size_t block = options.reverseDepth ? blockCount - 1 - queued : queued;
        blocks.push_back(std::async(std::launch::async, FormatBlock, std::ref(*formatters[queued % workers]),
                                    std::cref(options), std::cref(span), block));
        ++queued;
    };
    // Blocks still queued after a failure are waited for as the queue goes.
    bool ok = true;
    while (ok && (queued < blockCount || !blocks.empty())) {
        while (queued < blockCount && blocks.size() < workers) {
            queueBlock();
        }
        blocks.front().get();
        blocks.pop_front();
        const LinesText& lines = formatters[taken++ % workers]->lines;
        readFailed = readFailed || lines.readFailed;
        ok = ok && !readFailed && output.Write(lines.text);
        const std::int64_t before = written;
        written += lines.count;
        for (std::int64_t done = (before / kProgressEvery + 1) * kProgressEvery;
             done <= written && callbacks.progress; done += kProgressEvery) {
            callbacks.progress(LasExportStage::Writing, done, span.lines);
        }
    }
    return ok;
}

LasExportResult WriteLasFile(const LasLineSpan& span, const LasRunInfo& info, const LasExportOptions& options,
                             const LasExportCallbacks& callbacks)
{
    OutputFile output;
    if (!output.writer.Open(options.outputPath)) {
        return Failure(kLasCannotCreateText + options.outputPath + "\n" + std::strerror(errno));
    }
    bool readFailed = false;
    const bool written = output.Write(LasHeaderText(info, options, span.depths)) &&
                         WriteLines(output, span, info, options, callbacks, readFailed);
    if (readFailed) {
        return Failure(kLasTroubleOpeningText);
    }
    // A failed write leaves no temporary file behind once the writer is gone.
    if (!written) {
        return Failure(
            FileTroubleText(kLasWriteFailedText, options.outputPath, std::strerror(output.writeError)));
    }
    if (output.writer.Commit() != WholeFileWriter::Result::Written) {
        return Failure(FileTroubleText(kLasWriteFailedText, options.outputPath, std::strerror(errno)));
    }
    return {LasExportStatus::Completed, kLasCompletedText + options.outputPath, MB_ICONINFORMATION,
            span.lines};
}

LasExportResult TmpFailure(LasTmpStatus status, const LasTmpSummary& summary, const std::string& tmpPath)
{
    if (status == LasTmpStatus::CannotOpen) {
        return Failure(FileTroubleText(kLasTroubleOpeningText, tmpPath, std::strerror(summary.openError)));
    }
    return Failure(kLasWriteFailedText);
}

bool EndedByDamage(const LasTmpSummary& summary)
{
    return !summary.stoppedAtGap &&
           (summary.endedBy == RecordReadResult::Cut || summary.endedBy == RecordReadResult::BadChecksum);
}

std::string DamageMessage(const LasTmpSummary& summary, const std::string& outputPath)
{
    char text[200];
    std::snprintf(text, sizeof text, kLasDamagedRunText, summary.recordsRead);
    return text + outputPath;
}

} // namespace

LasExportResult ExportLasFile(RunRecordSource& source, const LasRunInfo& info,
                              const LasExportOptions& options, const LasExportCallbacks& callbacks)
{
    LasTmpSummary summary;
    LasTmpStatus status = LasTmpStatus::Built;
    {
        LasReadAheadSource ahead(source);
        status = BuildLasTmpFile(ahead, info, options, callbacks, summary);
    }
    if (status != LasTmpStatus::Built) {
        return TmpFailure(status, summary, options.tmpPath);
    }
    const LasLineSpan span = SpanOfLines(info, options);
    if (span.readFailed) {
        return Failure(kLasTroubleOpeningText);
    }
    // A range that holds only the nulls of a gap holds no measurement.
    if (!span.holdsRecord) {
        return Failure(kLasNoRowsText, MB_ICONEXCLAMATION);
    }
    LasExportResult result = WriteLasFile(span, info, options, callbacks);
    if (result.status == LasExportStatus::Completed && EndedByDamage(summary)) {
        result.status = LasExportStatus::StoppedAtDamage;
        result.message = DamageMessage(summary, options.outputPath);
        result.icon = MB_ICONEXCLAMATION;
    }
    return result;
}

LasExportResult ExportLasRunFile(const LasRunInfo& info, const LasExportOptions& options,
                                 const LasExportCallbacks& callbacks)
{
    LasRunFileSource source;
    if (!source.Open(options.inputPath)) {
        return Failure(FileTroubleText(kLasTroubleOpeningText, options.inputPath, source.LastError()));
    }
    return ExportLasFile(source, info, options, callbacks);
}
