#include "export/LasResampler.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/AcquisitionBlocks.h"
#include "app/FreeHelpers.h"
#include "export/LasTmpFile.h"
#include "export/LasWindowCps.h"
#include "header/MeasuredDepth.h"

namespace {

constexpr std::int32_t kProgressEvery = 1024;
constexpr std::size_t kTmpWriteBytes = std::size_t{1} << 20;
// A jump of more rows than this is a gap the operator is asked about.
constexpr std::int64_t kMaxRowsWithoutQuestion = 4;

class LasResampler
{
public:
    LasResampler(const LasRunInfo& info, const LasExportOptions& options, const LasExportCallbacks& callbacks,
                 std::FILE* tmp)
        : info(info), options(options), callbacks(callbacks), tmp(tmp), step(info.gridStep),
          stepAbs(std::fabs(info.gridStep)),
          stepMm(static_cast<std::int32_t>(RoundHalfAway(info.gridStep * 1000))),
          halfStepBackMm(HalfStepBackMm(info.header.RecMode, info.header.step)),
          gammaOffsetMm(10 * info.header.OffsetGamma)
    {
        gridDepth = info.fileFirstDepth;
        if (info.exportMode == RecModeUp) {
            gridDepth += stepAbs;
        } else if (info.exportMode == RecModeDown) {
            gridDepth -= stepAbs;
        }
        lastUsedDepth = gridDepth;
        for (int k = 0; k < kLasWindows; ++k) {
            windows[k] = WindowChannelsFor(options.windStartCps[k], options.windEndCps[k]);
        }
    }

    LasTmpStatus Run(RunRecordSource& source, LasTmpSummary& summary);

private:
    bool DepthMode() const { return info.exportMode == RecModeUp || info.exportMode == RecModeDown; }
    std::int64_t RowsForRecord(double depth);
    enum class GapAnswer
    {
        GoOn,
        Stop,
        WriteFailed
    };
    GapAnswer ResolveGap(std::int64_t& rows);
    LasTmpRecord RowOfRecord(const DataRecord& record, std::span<const std::uint8_t> block) const;
    std::int32_t NextGridDepthCm();
    bool WriteRow(LasTmpRecord row, std::int32_t recordDepthMm);
    bool WriteRows(std::int64_t count, const LasTmpRecord& values, std::int32_t recordDepthMm);
    void Report(std::int32_t records) const;

    const LasRunInfo& info;
    const LasExportOptions& options;
    const LasExportCallbacks& callbacks;
    std::FILE* tmp;
    const double step;
    const double stepAbs;
    // The step is whole millimetres (a time run's spacing is rounded to them).
    // Compared in millimetres, 0.07 m x 100, a hair above 7 in binary, moves
    // no row a centimetre too far.
    const std::int32_t stepMm;
    const std::int32_t halfStepBackMm;
    const std::int32_t gammaOffsetMm;
    double gridDepth = 0.0;
    double lastUsedDepth = 0.0;
    std::array<LasWindowChannels, kLasWindows> windows{};
    std::vector<std::uint8_t> block1 = std::vector<std::uint8_t>(kLargeBlockBytes);
    std::vector<std::uint8_t> block2 = std::vector<std::uint8_t>(kLargeBlockBytes);
    std::int64_t rowsWritten = 0;
    std::vector<std::int32_t> speedDepthsMm;
};

LasTmpRecord NullRow()
{
    LasTmpRecord row;
    row.speedWord = kLasNoSpeedWord;
    row.nGamma = kLasNoGamma;
    row.temperature = kLasNull;
    row.windows.fill(kLasNull);
    return row;
}

std::span<const std::uint8_t> FirstBlock(const DataRecord& record, const std::vector<std::uint8_t>& block)
{
    if (RecordBlockCount(record.spectrumCode) == 0) {
        return {};
    }
    return std::span<const std::uint8_t>(block).first(RecordBlockBytes(record.spectrumCode));
}

std::int64_t LasResampler::RowsForRecord(double depth)
{
    if (!DepthMode()) {
        return 1;
    }
    // A record closer than half a step to the last one used adds no row.
    if (stepAbs * 0.5 > std::fabs(lastUsedDepth - depth)) {
        return 0;
    }
    lastUsedDepth = depth;
    return static_cast<std::int64_t>(RoundHalfAway(std::fabs(depth - gridDepth) / stepAbs));
}

LasResampler::GapAnswer LasResampler::ResolveGap(std::int64_t& rows)
{
    if (rows <= kMaxRowsWithoutQuestion) {
        return GapAnswer::GoOn;
    }
    if (callbacks.stopAtGap && callbacks.stopAtGap()) {
        return GapAnswer::Stop;
    }
    // Null rows up to the record's own row keep every later row on the grid.
    if (!WriteRows(rows - 1, NullRow(), 0)) {
        return GapAnswer::WriteFailed;
    }
    rows = 1;
    return GapAnswer::GoOn;
}

LasTmpRecord LasResampler::RowOfRecord(const DataRecord& record, std::span<const std::uint8_t> block) const
{
    LasTmpRecord row = NullRow();
    row.speedWord = record.speed100;
    row.nGamma = record.nGamma;
    row.temperature = BlockTemperature(block, info.header.HighTemp == 1);
    for (int k = 0; k < kLasWindows; ++k) {
        if (options.useWindCps[k]) {
            row.windows[k] = ComputeWindowCps(block, windows[k]);
        }
    }
    return row;
}

// The grid moves by the step, then on by a millimetre at a time until its
// whole-centimetre depth has moved by the step too: rounding never loses a
// centimetre, and a step that is no whole number of centimetres moves the
// rows by whole centimetres.
std::int32_t LasResampler::NextGridDepthCm()
{
    const std::int32_t old = LasGridCentimetres(gridDepth);
    gridDepth += step;
    while (stepMm > 10 * (LasGridCentimetres(gridDepth) - old)) {
        gridDepth += 0.001;
    }
    return LasGridCentimetres(gridDepth);
}

// A row of an up or down run lies on the grid, and its speed was measured
// half a step back from it. A time or stacking run's records lie where the
// sonde happened to be: each is a row of its own, every curve of it measured
// where its gamma was, as the SEG-2 export places its trace.
bool LasResampler::WriteRow(LasTmpRecord row, std::int32_t recordDepthMm)
{
    std::int32_t speedDepthMm = 0;
    if (DepthMode()) {
        row.depthCm = NextGridDepthCm();
        speedDepthMm = 10 * row.depthCm + halfStepBackMm;
    } else {
        row.depthCm = LasGridCentimetres(recordDepthMm / 1000.0);
        speedDepthMm = recordDepthMm - gammaOffsetMm;
    }
    if (!WriteTmpRecord(tmp, row)) {
        return false;
    }
    speedDepthsMm.push_back(speedDepthMm);
    ++rowsWritten;
    return true;
}

bool LasResampler::WriteRows(std::int64_t count, const LasTmpRecord& values, std::int32_t recordDepthMm)
{
    for (std::int64_t i = 0; i < count; ++i) {
        if (!WriteRow(values, recordDepthMm)) {
            return false;
        }
    }
    return true;
}

void LasResampler::Report(std::int32_t records) const
{
    if (callbacks.progress && records % kProgressEvery == 0) {
        callbacks.progress(LasExportStage::Reading, records, info.runRecords);
    }
}

LasTmpStatus LasResampler::Run(RunRecordSource& source, LasTmpSummary& summary)
{
    summary = {};
    DataRecord record;
    for (;;) {
        const RecordReadResult result = source.Next(record, block1, block2);
        if (result != RecordReadResult::Record) {
            summary.endedBy = result;
            break;
        }
        Report(++summary.recordsRead);
        std::int64_t rows = RowsForRecord(record.DepthMetres());
        const GapAnswer answer = ResolveGap(rows);
        if (answer == GapAnswer::WriteFailed) {
            return LasTmpStatus::WriteFailed;
        }
        if (answer == GapAnswer::Stop) {
            summary.stoppedAtGap = true;
            break;
        }
        if (!WriteRows(rows, RowOfRecord(record, FirstBlock(record, block1)), record.depthMm)) {
            return LasTmpStatus::WriteFailed;
        }
    }
    if (summary.endedBy == RecordReadResult::ReadFailed) {
        return LasTmpStatus::ReadFailed;
    }
    summary.rowsWritten = rowsWritten;
    summary.speedDepthsMm = std::move(speedDepthsMm);
    return LasTmpStatus::Built;
}

} // namespace

LasTmpStatus BuildLasTmpFile(RunRecordSource& source, const LasRunInfo& info, const LasExportOptions& options,
                             const LasExportCallbacks& callbacks, LasTmpSummary& summary)
{
    std::remove(options.tmpPath.c_str());
    std::FILE* tmp = std::fopen(options.tmpPath.c_str(), "wb");
    if (!tmp) {
        summary.openError = errno;
        return LasTmpStatus::CannotOpen;
    }
    // Rows of 64 bytes go to the file in large writes rather than page by page.
    std::setvbuf(tmp, nullptr, _IOFBF, kTmpWriteBytes);
    LasTmpStatus status = LasResampler(info, options, callbacks, tmp).Run(source, summary);
    if (std::fclose(tmp) != 0 && status == LasTmpStatus::Built) {
        status = LasTmpStatus::WriteFailed;
    }
    return status;
}
