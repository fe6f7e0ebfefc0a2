#include "export/LasFileExport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <future>
#include <optional>
#include <string_view>
#include <thread>

#include "app/AcquisitionBlocks.h"
#include "export/LasFileText.h"
#include "export/LasReadAheadSource.h"
#include "export/LasResampler.h"
#include "export/LasTexts.h"
#include "export/LasTmpFile.h"
#include "platform/FileTroubleText.h"
#include "platform/MessageBox.h"
#include "settings/WholeFileWriter.h"

namespace {

// Lines formatted and written as one piece: some 800 kB.
constexpr std::int64_t kBlockLines = 8192;
constexpr std::size_t kMaxWorkers = 4;
constexpr std::int64_t kProgressEvery = 1024;

LasExportResult Failure(std::string message, unsigned icon = MB_ICONSTOP)
{
    return {LasExportStatus::Failed, std::move(message), icon, 0};
}

// Where the lines lie in "las.tmp": row `first` gives the first line, and
// each further line the next row in the direction of the file.
struct LasLineRows
{
    std::int64_t first = 0;
    std::int64_t count = 0;
    std::int64_t direction = 1;
};

// Each line sits half a step before its grid depth in the up and down modes.
double HalfStep(const LasRunInfo& info)
{
    return info.exportMode == RecModeUp || info.exportMode == RecModeDown ? info.gridStepAbs / 2 : 0.0;
}

// The rows of "las.tmp" inside the chosen range, in the order of the file,
// with their whole-centimetre depths, which tell the spacing without the
// rounding of printed depths.
struct RowsInRange
{
    std::int64_t first = 0;
    std::int64_t count = 0;
    std::int32_t firstCm = 0;
    std::int32_t lastCm = 0;
    std::int64_t spacingCm = 0;
    bool evenlySpaced = true;
};

// A row's depth only ever moves one way along "las.tmp", so the rows inside
// the range follow one another and the walk ends at the first row past them.
RowsInRange FindRowsInRange(LasTmpFileReader& tmp, const LasChosenRange& range)
{
    RowsInRange found;
    for (std::int64_t i = 0; i < tmp.Rows(); ++i) {
        const LasTmpRecord* row = tmp.Row(i);
        const bool inside = row && range.Holds(row->depthCm);
        if (!inside && (!row || found.count > 0)) {
            break;
        }
        if (!inside) {
            continue;
        }
        if (found.count == 0) {
            found.first = i;
            found.firstCm = row->depthCm;
        } else {
            const std::int64_t gap = static_cast<std::int64_t>(row->depthCm) - found.lastCm;
            found.spacingCm = found.count == 1 ? gap : found.spacingCm;
            found.evenlySpaced = found.evenlySpaced && gap == found.spacingCm;
        }
        found.lastCm = row->depthCm;
        ++found.count;
    }
    return found;
}

// STRT and STOP are the first and last lines, STEP their spacing; a spacing
// that changes along the file gives 0, as the format asks. Found before the
// header is written.
struct LasLineSpan
{
    LasHeaderDepths depths;
    LasLineRows rows;
};

std::optional<LasLineSpan> SpanOfLines(const std::string& tmpPath, const LasRunInfo& info,
                                       const LasExportOptions& options)
{
    LasTmpFileReader tmp;
    if (!tmp.Open(tmpPath)) {
        return std::nullopt;
    }
    const RowsInRange found = FindRowsInRange(tmp, ChosenRangeOf(info, options));
    if (tmp.ReadFailed()) {
        return std::nullopt;
    }
    const bool reversed = options.reverseDepth;
    const std::int64_t direction = reversed ? -1 : 1;
    const double firstDepth = found.firstCm / 100.0 - HalfStep(info);
    const double lastDepth = found.lastCm / 100.0 - HalfStep(info);
    LasLineSpan span;
    span.rows = {reversed ? found.first + found.count - 1 : found.first, found.count, direction};
    span.depths.start = reversed ? lastDepth : firstDepth;
    span.depths.stop = reversed ? firstDepth : lastDepth;
    if (found.count == 1) {
        span.depths.step = direction * info.gridStep;
    } else {
        span.depths.step = found.evenlySpaced ? direction * found.spacingCm / 100.0 : 0.0;
    }
    return span;
}

struct LinesText
{
    std::string text;
    bool readFailed = false;
};

// The data lines of `rows`, each with its own row's depth and speed and the
// gamma row's values, through two readers of "las.tmp" of their own: one at
// the line's row, one at its gamma row, each walking the file in order.
LinesText FormatLines(const std::string& tmpPath, const LasRunInfo& info, const LasExportOptions& options,
                      LasLineRows rows)
{
    LinesText lines;
    LasTmpFileReader own, gamma;
    if (!own.Open(tmpPath) || !gamma.Open(tmpPath)) {
        lines.readFailed = true;
        return lines;
    }
    const int depthDecimals = LasDepthDecimals(info);
    for (std::int64_t k = 0; k < rows.count; ++k) {
        LasRow row =
            ReadTmpRow(own, gamma, rows.first + k * rows.direction, info.offsetRows, info.exportMode);
        row.depth -= HalfStep(info);
        AppendLasDataLine(lines.text, row, options, depthDecimals);
    }
    lines.readFailed = own.ReadFailed() || gamma.ReadFailed();
    return lines;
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
    std::deque<std::future<LinesText>> blocks;
    std::int64_t queued = 0;
    std::int64_t written = 0;
    const auto queueBlock = [&] {
        LasLineRows block = span.rows;
        block.first += queued * block.direction;
        block.count = std::min(kBlockLines, span.rows.count - queued);
        queued += block.count;
        blocks.push_back(std::async(std::launch::async, FormatLines, std::cref(options.tmpPath),
                                    std::cref(info), std::cref(options), block));
    };
    // Blocks still queued after a failure are waited for as the queue goes.
    bool ok = true;
    while (ok && written < span.rows.count) {
        while (queued < span.rows.count && blocks.size() < workers) {
            queueBlock();
        }
        LinesText lines = blocks.front().get();
        blocks.pop_front();
        readFailed = readFailed || lines.readFailed;
        ok = ok && !readFailed && output.Write(lines.text);
        const std::int64_t before = written;
        written += std::min(kBlockLines, span.rows.count - written);
        for (std::int64_t done = (before / kProgressEvery + 1) * kProgressEvery;
             done <= written && callbacks.progress; done += kProgressEvery) {
            callbacks.progress(LasExportStage::Writing, done, span.rows.count);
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
            span.rows.count};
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
    const std::optional<LasLineSpan> span = SpanOfLines(options.tmpPath, info, options);
    if (!span) {
        return Failure(kLasTroubleOpeningText);
    }
    if (span->rows.count == 0) {
        return Failure(kLasNoRowsText, MB_ICONEXCLAMATION);
    }
    LasExportResult result = WriteLasFile(*span, info, options, callbacks);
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
