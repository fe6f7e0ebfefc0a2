#include "export/LasFileExport.h"

#include <cstdio>
#include <vector>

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

// The data lines with their whole-centimetre grid depths, which tell the
// spacing without the rounding of printed depths.
struct LasLines
{
    std::vector<LasRow> rows;
    std::vector<std::int64_t> depthCm;
};

LasLines CollectLines(const std::vector<LasTmpRecord>& tmpRows, const LasRunInfo& info,
                      const LasExportOptions& options)
{
    const LasRowRange range = ExportRowRange(info, options, static_cast<std::int64_t>(tmpRows.size()));
    const bool depthMode = info.exportMode == RecModeUp || info.exportMode == RecModeDown;
    // Each line sits half a step before its grid depth in the up and down modes.
    const double halfStep = depthMode ? info.gridStepAbs / 2 : 0.0;
    const std::int64_t direction = options.reverseDepth ? -1 : 1;
    LasLines lines;
    for (std::int64_t i = range.start;; i += direction) {
        LasRow row = ReadTmpRow(tmpRows, i, info.offsetRows, info.exportMode);
        if (row.depth != kLasNull) {
            lines.depthCm.push_back(tmpRows[static_cast<std::size_t>(i)].depthCm);
            row.depth -= halfStep;
            lines.rows.push_back(row);
        }
        if (direction * (i - range.end) >= 0)
            break;
    }
    return lines;
}

// STRT and STOP are the first and last lines, STEP their spacing; a spacing
// that changes along the file gives 0, as the format asks.
LasHeaderDepths HeaderDepths(const LasLines& lines, const LasRunInfo& info, const LasExportOptions& options)
{
    LasHeaderDepths depths{lines.rows.front().depth, lines.rows.back().depth,
                           options.reverseDepth ? -info.gridStep : info.gridStep};
    if (lines.depthCm.size() < 2)
        return depths;
    const std::int64_t spacing = lines.depthCm[1] - lines.depthCm[0];
    depths.step = spacing / 100.0;
    for (std::size_t i = 2; i < lines.depthCm.size(); ++i) {
        if (lines.depthCm[i] - lines.depthCm[i - 1] != spacing)
            depths.step = 0.0;
    }
    return depths;
}

bool WriteLines(WholeFileWriter& writer, const LasLines& lines, const LasRunInfo& info,
                const LasExportOptions& options, const LasExportCallbacks& callbacks)
{
    const int depthDecimals = LasDepthDecimals(info);
    std::string chunk;
    chunk.reserve(kWriteChunkBytes + 256);
    const auto total = static_cast<std::int64_t>(lines.rows.size());
    for (std::int64_t i = 0; i < total; ++i) {
        AppendLasDataLine(chunk, lines.rows[static_cast<std::size_t>(i)], options, depthDecimals);
        if (chunk.size() >= kWriteChunkBytes) {
            if (!writer.Write(chunk))
                return false;
            chunk.clear();
        }
        if (callbacks.progress && (i + 1) % kProgressEvery == 0)
            callbacks.progress(LasExportStage::Writing, i + 1, total);
    }
    return writer.Write(chunk);
}

LasExportResult WriteLasFile(const LasLines& lines, const LasRunInfo& info, const LasExportOptions& options,
                             const LasExportCallbacks& callbacks)
{
    WholeFileWriter writer;
    if (!writer.Open(options.outputPath))
        return Failure(kLasCannotCreateText + options.outputPath);
    const bool written = writer.Write(LasHeaderText(info, options, HeaderDepths(lines, info, options))) &&
                         WriteLines(writer, lines, info, options, callbacks);
    const WholeFileWriter::Result result = writer.Commit();
    if (!written || result != WholeFileWriter::Result::Written)
        return Failure(kLasWriteFailedText);
    return {LasExportStatus::Completed, kLasCompletedText + options.outputPath, MB_ICONINFORMATION,
            static_cast<std::int64_t>(lines.rows.size())};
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
    std::vector<LasTmpRecord> tmpRows;
    if (!ReadTmpFile(options.tmpPath, tmpRows))
        return Failure(kLasTroubleOpeningText);
    const LasLines lines = CollectLines(tmpRows, info, options);
    if (lines.rows.empty())
        return Failure(kLasNoRowsText, MB_ICONEXCLAMATION);
    LasExportResult result = WriteLasFile(lines, info, options, callbacks);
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
