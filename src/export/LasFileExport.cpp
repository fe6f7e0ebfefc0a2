#include "export/LasFileExport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <future>
#include <string_view>
#include <thread>

#include "app/AcquisitionBlocks.h"
#include "export/LasFileText.h"
#include "export/LasLines.h"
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

// The lines to write, and what the header says of them: STRT and STOP are
// the first and last lines, STEP their spacing; a spacing that changes along
// the file gives 0, as the format asks.
struct LasLineSpan
{
    LasHeaderDepths depths;
    std::vector<LasLine> lines;
};

LasLineSpan SpanOfLines(const LasRunInfo& info, const LasExportOptions& options,
                        const std::vector<std::int32_t>& speedDepthsMm)
{
    LasLineSpan span;
    span.lines = LinesInRange(LasLinesOf(info, options, speedDepthsMm), ChosenRangeOf(info, options),
                              options.reverseDepth);
    const std::vector<LasLine>& lines = span.lines;
    if (lines.empty()) {
        return span;
    }
    span.depths.start = lines.front().depthMm / 1000.0;
    span.depths.stop = lines.back().depthMm / 1000.0;
    const bool betweenCentimetres =
        std::any_of(lines.begin(), lines.end(), [](const LasLine& line) { return line.depthMm % 10 != 0; });
    span.depths.decimals = betweenCentimetres ? 3 : 2;
    if (lines.size() == 1) {
        span.depths.step = (options.reverseDepth ? -1 : 1) * info.gridStep;
        return span;
    }
    const std::int64_t spacing = static_cast<std::int64_t>(lines[1].depthMm) - lines[0].depthMm;
    bool even = true;
    for (std::size_t i = 2; i < lines.size() && even; ++i) {
        even = static_cast<std::int64_t>(lines[i].depthMm) - lines[i - 1].depthMm == spacing;
    }
    span.depths.step = even ? spacing / 1000.0 : 0.0;
    return span;
}

struct LinesText
{
    std::string text;
    bool readFailed = false;
};

// The data lines `first` to `first + count` of the span, through two readers
// of "las.tmp" of their own: one at the lines' speed rows, one at their
// gamma rows, each walking the file in order.
LinesText FormatLines(const std::string& tmpPath, const LasExportOptions& options, const LasLineSpan& span,
                      std::size_t first, std::size_t count)
{
    LinesText lines;
    LasTmpFileReader speedRows, gammaRows;
    if (!speedRows.Open(tmpPath) || !gammaRows.Open(tmpPath)) {
        lines.readFailed = true;
        return lines;
    }
    for (std::size_t k = first; k < first + count; ++k) {
        AppendLasDataLine(lines.text, ReadTmpLine(speedRows, gammaRows, span.lines[k]), options,
                          span.depths.decimals);
    }
    lines.readFailed = speedRows.ReadFailed() || gammaRows.ReadFailed();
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
bool WriteLines(OutputFile& output, const LasLineSpan& span, const LasExportOptions& options,
                const LasExportCallbacks& callbacks, bool& readFailed)
{
    const std::size_t workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMaxWorkers);
    const auto total = static_cast<std::int64_t>(span.lines.size());
    std::deque<std::future<LinesText>> blocks;
    std::int64_t queued = 0;
    std::int64_t written = 0;
    const auto queueBlock = [&] {
        const std::int64_t count = std::min(kBlockLines, total - queued);
        blocks.push_back(std::async(std::launch::async, FormatLines, std::cref(options.tmpPath),
                                    std::cref(options), std::cref(span), static_cast<std::size_t>(queued),
                                    static_cast<std::size_t>(count)));
        queued += count;
    };
    // Blocks still queued after a failure are waited for as the queue goes.
    bool ok = true;
    while (ok && written < total) {
        while (queued < total && blocks.size() < workers) {
            queueBlock();
        }
        LinesText lines = blocks.front().get();
        blocks.pop_front();
        readFailed = readFailed || lines.readFailed;
        ok = ok && !readFailed && output.Write(lines.text);
        const std::int64_t before = written;
        written += std::min(kBlockLines, total - written);
        for (std::int64_t done = (before / kProgressEvery + 1) * kProgressEvery;
             done <= written && callbacks.progress; done += kProgressEvery) {
            callbacks.progress(LasExportStage::Writing, done, total);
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
                         WriteLines(output, span, options, callbacks, readFailed);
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
            static_cast<std::int64_t>(span.lines.size())};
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
    const LasLineSpan span = SpanOfLines(info, options, summary.speedDepthsMm);
    if (span.lines.empty()) {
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
