#include "export/LasFileExport.h"

#include <cstdio>

#include "app/AcquisitionBlocks.h"
#include "export/LasFileText.h"
#include "export/LasResampler.h"
#include "export/LasRowReader.h"
#include "export/LasRunFileSource.h"
#include "export/LasRunLoader.h"
#include "export/LasTexts.h"
#include "export/LasTmpFile.h"
#include "header/WholeFileWriter.h"
#include "platform/MessageBox.h"

namespace {

constexpr std::size_t kWriteChunkBytes = 1 << 18;
constexpr std::int64_t kProgressEvery = 1024;

LasExportResult Failure(std::string message, unsigned icon = MB_ICONSTOP)
{
    return {LasExportStatus::Failed, std::move(message), icon, 0};
}

// The data lines, read from "las.tmp" as they are written: two readers of
// the file, one at a line's own row and one at its gamma row, walk it in the
// order of the lines, so that nothing grows with the run.
class LasLines
{
public:
    LasLines(const LasRunInfo& info, const LasExportOptions& options)
        : info(info), options(options), direction(options.reverseDepth ? -1 : 1),
          // Each line sits half a step before its grid depth in the up and down modes.
          halfStep(info.exportMode == RecModeUp || info.exportMode == RecModeDown ? info.gridStepAbs / 2
                                                                                  : 0.0)
    {
    }

    bool Open(const std::string& tmpPath)
    {
        if (!rows.Open(tmpPath) || !gammaRows.Open(tmpPath))
            return false;
        range = ExportRowRange(info, options, rows.Rows());
        return true;
    }
    bool ReadFailed() const { return rows.ReadFailed() || gammaRows.ReadFailed(); }

    // Calls `line` with each line in file order and its whole-centimetre grid
    // depth, which tells the spacing without the rounding of printed depths.
    template <typename Line> bool ForEach(bool withValues, Line&& line)
    {
        for (std::int64_t i = range.start;; i += direction) {
            if (const LasTmpRecord* own = rows.Row(i)) {
                const std::int32_t depthCm = own->depthCm;
                LasRow row = withValues ? ReadTmpRow(rows, gammaRows, i, info.offsetRows, info.exportMode)
                                        : LasRow{depthCm / 100.0};
                row.depth -= halfStep;
                if (!line(row, depthCm))
                    return false;
            }
            if (direction * (i - range.end) >= 0)
                return true;
        }
    }

private:
    const LasRunInfo& info;
    const LasExportOptions& options;
    const std::int64_t direction;
    const double halfStep;
    LasTmpFileReader rows;
    LasTmpFileReader gammaRows;
    LasRowRange range;
};

// STRT and STOP are the first and last lines, STEP their spacing; a spacing
// that changes along the file gives 0, as the format asks. Found by a walk
// over the depths before the header is written.
struct LasLineSpan
{
    LasHeaderDepths depths;
    std::int64_t lines = 0;
};

LasLineSpan SpanOfLines(LasLines& lines, const LasRunInfo& info, const LasExportOptions& options)
{
    LasLineSpan span;
    span.depths.step = options.reverseDepth ? -info.gridStep : info.gridStep;
    std::int32_t previousCm = 0;
    std::int64_t spacing = 0;
    bool evenlySpaced = true;
    lines.ForEach(false, [&](const LasRow& row, std::int32_t depthCm) {
        if (span.lines == 0) {
            span.depths.start = row.depth;
        } else {
            const std::int64_t gap = static_cast<std::int64_t>(depthCm) - previousCm;
            if (span.lines == 1)
                spacing = gap;
            evenlySpaced = evenlySpaced && gap == spacing;
            span.depths.step = evenlySpaced ? spacing / 100.0 : 0.0;
        }
        span.depths.stop = row.depth;
        previousCm = depthCm;
        ++span.lines;
        return true;
    });
    return span;
}

bool WriteLines(WholeFileWriter& writer, LasLines& lines, std::int64_t total, const LasExportOptions& options,
                const LasExportCallbacks& callbacks)
{
    std::string chunk;
    chunk.reserve(kWriteChunkBytes + 256);
    std::int64_t written = 0;
    const bool walked = lines.ForEach(true, [&](const LasRow& row, std::int32_t) {
        AppendLasDataLine(chunk, row, options);
        if (chunk.size() >= kWriteChunkBytes) {
            if (!writer.Write(chunk))
                return false;
            chunk.clear();
        }
        ++written;
        if (callbacks.progress && written % kProgressEvery == 0)
            callbacks.progress(LasExportStage::Writing, written, total);
        return true;
    });
    return walked && writer.Write(chunk);
}

LasExportResult WriteLasFile(LasLines& lines, const LasLineSpan& span, const LasRunInfo& info,
                             const LasExportOptions& options, const LasExportCallbacks& callbacks)
{
    WholeFileWriter writer;
    if (!writer.Open(options.outputPath))
        return Failure(kLasCannotCreateText + options.outputPath);
    const bool written = writer.Write(LasHeaderText(info, options, span.depths)) &&
                         WriteLines(writer, lines, span.lines, options, callbacks);
    if (lines.ReadFailed())
        return Failure(kLasTroubleOpeningText);
    const WholeFileWriter::Result result = writer.Commit();
    if (!written || result != WholeFileWriter::Result::Written)
        return Failure(kLasWriteFailedText);
    return {LasExportStatus::Completed, kLasCompletedText + options.outputPath, MB_ICONINFORMATION,
            span.lines};
}

LasExportResult TmpFailure(LasTmpStatus status)
{
    return Failure(status == LasTmpStatus::CannotOpen ? kLasTroubleOpeningText : kLasWriteFailedText);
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

LasLoadStatus LoadLasRunFile(const std::string& path, const WellHeaderBlock& header, LasRunInfo& info)
{
    LasRunFileSource source;
    if (!source.Open(path))
        return LasLoadStatus::CannotOpen;
    return LoadLasRun(source, header, info) ? LasLoadStatus::Loaded : LasLoadStatus::Invalid;
}

LasExportResult ExportLasFile(RunRecordSource& source, const LasRunInfo& info,
                              const LasExportOptions& options, const LasExportCallbacks& callbacks)
{
    LasTmpSummary summary;
    const LasTmpStatus status = BuildLasTmpFile(source, info, options, callbacks, summary);
    if (status != LasTmpStatus::Built)
        return TmpFailure(status);
    LasLines lines(info, options);
    if (!lines.Open(options.tmpPath))
        return Failure(kLasTroubleOpeningText);
    const LasLineSpan span = SpanOfLines(lines, info, options);
    if (lines.ReadFailed())
        return Failure(kLasTroubleOpeningText);
    if (span.lines == 0)
        return Failure(kLasNoRowsText, MB_ICONEXCLAMATION);
    LasExportResult result = WriteLasFile(lines, span, info, options, callbacks);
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
    if (!source.Open(options.inputPath))
        return Failure(kLasTroubleOpeningText);
    return ExportLasFile(source, info, options, callbacks);
}
