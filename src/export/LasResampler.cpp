/*
 * Turns the records of a run into the rows of "las.tmp". For each record, Run asks the grid how
 * many rows it closes, lets ResolveGap fill or stop at a large jump, and writes the record's
 * values to the rows that remain. The grid hands out one depth per row written, so between two
 * calls of RowsFor exactly as many rows must be written as it returned. A time or stacking run
 * bypasses the grid and keeps the depths of its records.
 */
#include "export/LasResampler.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "app/AcquisitionBlocks.h"
#include "export/LasRowGrid.h"
#include "export/LasTmpFile.h"
#include "export/LasWindowCps.h"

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
        : info(info), options(options), callbacks(callbacks), tmp(tmp),
          grid(info.firstDepthMm, LasGridStepMm(info))
    {
        for (int k = 0; k < kLasWindows; ++k) {
            windows[k] = WindowChannelsFor(options.windStartCps[k], options.windEndCps[k]);
        }
    }

    LasTmpStatus Run(RunRecordSource& source, LasTmpSummary& summary);

private:
    bool DepthMode() const { return info.exportMode == RecModeUp || info.exportMode == RecModeDown; }
    enum class GapAnswer
    {
        GoOn,
        Stop,
        WriteFailed
    };
    GapAnswer ResolveGap(std::int64_t& rows);
    LasTmpRecord RowOfRecord(const DataRecord& record, std::span<const std::uint8_t> block) const;
    bool WriteRow(LasTmpRecord row, std::int32_t recordDepthMm);
    bool WriteRows(std::int64_t count, const LasTmpRecord& values, std::int32_t recordDepthMm);
    void Report(std::int32_t records) const;

    const LasRunInfo& info;
    const LasExportOptions& options;
    const LasExportCallbacks& callbacks;
    std::FILE* tmp;
    LasRowGrid grid;
    std::array<LasWindowChannels, kLasWindows> windows{};
    std::vector<std::uint8_t> block1 = std::vector<std::uint8_t>(kLargeBlockBytes);
    std::vector<std::uint8_t> block2 = std::vector<std::uint8_t>(kLargeBlockBytes);
    std::int64_t rowsWritten = 0;
};

// The depth is left for WriteRow to set. Speed and gamma have markers of their own for "no value";
// temperature and windows hold kLasNull itself.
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
    // The buffer has room for the largest block, so bytes of an earlier record can lie beyond this
    // one's size; the span leaves them out.
    return std::span<const std::uint8_t>(block).first(RecordBlockBytes(record.spectrumCode));
}

// Changes `rows` to the number still to be written with the record's values. A jump of 4 rows
// passes unchanged and repeats those values 4 times; a jump of 10 writes 9 null rows and leaves 1.
// Without a stopAtGap callback the gap is filled unasked. The depth 0 given to the null rows is
// not used, as only a grid run can have more than one row here.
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
    // A window that is not ticked keeps the kLasNull of NullRow.
    for (int k = 0; k < kLasWindows; ++k) {
        if (options.useWindCps[k]) {
            row.windows[k] = ComputeWindowCps(block, windows[k]);
        }
    }
    return row;
}

// A row of an up or down run lies on the grid: where the depth point stood
// when its record closed a step, or a step before it over a jump. A time or
// stacking run's records lie where the sonde happened to be: each is a row
// of its own.
bool LasResampler::WriteRow(LasTmpRecord row, std::int32_t recordDepthMm)
{
    // NextRowMm moves the grid on, so it is called once for each row, null rows included.
    row.depthMm = DepthMode() ? grid.NextRowMm() : recordDepthMm;
    if (!WriteTmpRecord(tmp, row)) {
        return false;
    }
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
        // Counted before the gap question, so the record at which the operator stops is in
        // recordsRead although it gets no row.
        Report(++summary.recordsRead);
        // Can be 0 for a record less than half a step from the last one used; WriteRows then
        // writes nothing and the loop goes on.
        std::int64_t rows = DepthMode() ? grid.RowsFor(record.depthMm) : 1;
        const GapAnswer answer = ResolveGap(rows);
        if (answer == GapAnswer::WriteFailed) {
            return LasTmpStatus::WriteFailed;
        }
        if (answer == GapAnswer::Stop) {
            // endedBy stays at End here, so only this flag tells a stop by the operator from a run
            // read to its end.
            summary.stoppedAtGap = true;
            break;
        }
        if (!WriteRows(rows, RowOfRecord(record, FirstBlock(record, block1)), record.depthMm)) {
            return LasTmpStatus::WriteFailed;
        }
    }
    // A cut record or a bad checksum still counts as Built, with the rows before it kept. On a
    // failed read or write rowsWritten stays 0 in the summary.
    if (summary.endedBy == RecordReadResult::ReadFailed) {
        return LasTmpStatus::ReadFailed;
    }
    summary.rowsWritten = rowsWritten;
    return LasTmpStatus::Built;
}

} // namespace

LasTmpStatus BuildLasTmpFile(RunRecordSource& source, const LasRunInfo& info, const LasExportOptions& options,
                             const LasExportCallbacks& callbacks, LasTmpSummary& summary)
{
    std::remove(options.tmpPath.c_str());
    std::FILE* tmp = std::fopen(options.tmpPath.c_str(), "wb");
    if (!tmp) {
        // Read straight after fopen, before another library call can change errno.
        summary.openError = errno;
        return LasTmpStatus::CannotOpen;
    }
    // Rows of 64 bytes go to the file in large writes rather than page by page.
    std::setvbuf(tmp, nullptr, _IOFBF, kTmpWriteBytes);
    LasTmpStatus status = LasResampler(info, options, callbacks, tmp).Run(source, summary);
    // fclose writes out what is still buffered, so a full disk may show only here. It runs
    // whatever the status, and an earlier failure is not overwritten.
    if (std::fclose(tmp) != 0 && status == LasTmpStatus::Built) {
        status = LasTmpStatus::WriteFailed;
    }
    return status;
}
