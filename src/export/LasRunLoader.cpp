#include "export/LasRunLoader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "app/AcquisitionBlocks.h"
#include "app/FreeHelpers.h"
#include "header/MeasuredDepth.h"

namespace {

struct RunWalk
{
    std::int32_t records = 0;
    double firstDepth = 0.0;
    double lastDepth = 0.0;
    std::int32_t shallowestMm = 0;
    std::int32_t deepestMm = 0;
    bool readFailed = false;
};

RunWalk WalkRun(RunRecordSource& source)
{
    RunWalk walk;
    std::vector<std::uint8_t> block1(kLargeBlockBytes), block2(kLargeBlockBytes);
    DataRecord record;
    for (;;) {
        const RecordReadResult result = source.Next(record, block1, block2);
        if (result != RecordReadResult::Record) {
            walk.readFailed = result == RecordReadResult::ReadFailed;
            return walk;
        }
        if (walk.records == 0) {
            walk.firstDepth = record.DepthMetres();
            walk.shallowestMm = walk.deepestMm = record.depthMm;
        }
        walk.shallowestMm = std::min(walk.shallowestMm, record.depthMm);
        walk.deepestMm = std::max(walk.deepestMm, record.depthMm);
        walk.lastDepth = record.DepthMetres();
        ++walk.records;
    }
}

void SetGrid(LasRunInfo& info, std::int32_t headerStep)
{
    info.gridStep = info.gridStepAbs = headerStep / 100.0;
    switch (info.exportMode) {
    case RecModeTime:
        info.gridStepAbs = std::fabs(info.fileFirstDepth - info.fileLastDepth) / info.runRecords;
        info.gridStep = RoundHalfAway(info.gridStepAbs * 1000) / 1000;
        if (info.fileLastDepth < info.fileFirstDepth) {
            info.gridStep = -info.gridStep;
        }
        break;
    case RecModeUp:
        info.gridStep = -info.gridStep;
        break;
    case RecModeStacking:
        info.gridStep = 0.0;
        break;
    default:
        break;
    }
}

std::int32_t OffsetRows(const LasRunInfo& info)
{
    if (info.exportMode != RecModeUp && info.exportMode != RecModeDown) {
        return 0;
    }
    return static_cast<std::int32_t>(
        RoundHalfAway(info.header.OffsetGamma / (std::fabs(info.gridStep) * 100)));
}

// Every depth a curve of the run was measured at lies between where the
// shallowest and the deepest record's speed and gamma were measured.
void SetSpan(LasRunInfo& info, const RunWalk& walk)
{
    const WellHeaderBlock& h = info.header;
    const bool depthMode = info.exportMode == RecModeUp || info.exportMode == RecModeDown;
    const std::int32_t speedShiftMm =
        depthMode ? HalfStepBackMm(h.RecMode, h.step) : GammaDepthMm(0, h.RecMode, h.step, h.OffsetGamma);
    const std::int32_t gammaShiftMm = GammaDepthMm(0, h.RecMode, h.step, h.OffsetGamma);
    const std::int32_t lowMm = std::min(speedShiftMm, gammaShiftMm) + walk.shallowestMm;
    const std::int32_t highMm = std::max(speedShiftMm, gammaShiftMm) + walk.deepestMm;
    const double shallow = std::floor(lowMm / 10.0) / 100.0;
    const double deep = std::ceil(highMm / 10.0) / 100.0;
    const bool rising = walk.lastDepth < walk.firstDepth;
    info.spanFirst = rising ? deep : shallow;
    info.spanLast = rising ? shallow : deep;
}

} // namespace

bool LoadLasRun(RunRecordSource& source, const WellHeaderBlock& header, LasRunInfo& info)
{
    const int mode = RecordingModeForHeader(header.RecMode, 0);
    if (mode == 0 || header.step <= 0) {
        return false;
    }
    const RunWalk walk = WalkRun(source);
    if (walk.records == 0 || walk.readFailed) {
        return false;
    }
    info = LasRunInfo{};
    info.header = header;
    info.exportMode = mode;
    info.runRecords = walk.records;
    info.fileFirstDepth = walk.firstDepth;
    info.fileLastDepth = walk.lastDepth;
    SetGrid(info, header.step);
    info.offsetRows = OffsetRows(info);
    info.recordCount = info.runRecords + info.offsetRows;
    info.intervalMm = static_cast<std::int32_t>(RoundHalfAway(info.gridStep * 1000));
    SetSpan(info, walk);
    return true;
}

LasLoadStatus LoadLasRunFile(const std::string& path, const WellHeaderBlock& header, LasRunInfo& info)
{
    LasRunFileSource source;
    if (!source.Open(path)) {
        return LasLoadStatus::CannotOpen;
    }
    return LoadLasRun(source, header, info) ? LasLoadStatus::Loaded : LasLoadStatus::Invalid;
}
