#include "export/LasRunLoader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/AcquisitionBlocks.h"
#include "app/FreeHelpers.h"
#include "export/LasRowGrid.h"
#include "header/MeasuredDepth.h"

namespace {

bool DepthMode(int exportMode)
{
    return exportMode == RecModeUp || exportMode == RecModeDown;
}

// The depths at which a line of the run can be written: in an up or down run
// its rows' depth points, which the grid places, half a step back for the
// speed and the gamma offset above that for the gamma; in a time or stacking
// run each record's gamma.
void AddLineDepths(LasRunInfo& info, std::int32_t depthMm)
{
    const WellHeaderBlock& h = info.header;
    info.gammaLines.Take(GammaDepthMm(depthMm, h.RecMode, h.step, h.OffsetGamma));
    if (DepthMode(info.exportMode)) {
        info.speedLines.Take(SpeedDepthMm(depthMm, h.RecMode, h.step));
    }
}

struct RunWalk
{
    std::int32_t records = 0;
    std::int32_t firstMm = 0;
    std::int32_t lastMm = 0;
    std::optional<std::int32_t> evenSpacingMm; // between every two records in a row
    bool readFailed = false;
};

// Walks the run's records and hands each one's depth to `take`.
RunWalk WalkRun(RunRecordSource& source, const std::function<void(std::int32_t)>& take)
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
            walk.firstMm = record.depthMm;
        } else if (walk.records == 1) {
            walk.evenSpacingMm = record.depthMm - walk.lastMm;
        } else if (walk.evenSpacingMm && *walk.evenSpacingMm != record.depthMm - walk.lastMm) {
            walk.evenSpacingMm.reset();
        }
        walk.lastMm = record.depthMm;
        take(record.depthMm);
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

// The lines of a depth run lie a step apart; those of a time run as its
// records do, evenly or not (0, as the file's STEP states it).
std::int32_t IntervalMm(const LasRunInfo& info, const RunWalk& walk)
{
    if (DepthMode(info.exportMode)) {
        return LasGridStepMm(info);
    }
    if (info.exportMode == RecModeTime && walk.evenSpacingMm) {
        return *walk.evenSpacingMm;
    }
    return 0;
}

} // namespace

bool LoadLasRun(RunRecordSource& source, const WellHeaderBlock& header, LasRunInfo& info)
{
    const int mode = RecordingModeForHeader(header.RecMode, 0);
    if (mode == 0 || header.step <= 0) {
        return false;
    }
    LasRunInfo loaded;
    loaded.header = header;
    loaded.exportMode = mode;
    std::optional<LasRowGrid> grid;
    const RunWalk walk = WalkRun(source, [&](std::int32_t depthMm) {
        if (!DepthMode(mode)) {
            AddLineDepths(loaded, depthMm);
            return;
        }
        if (!grid) {
            grid.emplace(depthMm, LasGridStepMm(loaded));
        }
        if (grid->RowsFor(depthMm) > 0) {
            AddLineDepths(loaded, grid->LastRowMm());
        }
    });
    if (walk.records == 0 || walk.readFailed) {
        return false;
    }
    loaded.runRecords = walk.records;
    loaded.firstDepthMm = walk.firstMm;
    loaded.fileFirstDepth = walk.firstMm / 1000.0;
    loaded.fileLastDepth = walk.lastMm / 1000.0;
    SetGrid(loaded, header.step);
    loaded.intervalMm = IntervalMm(loaded, walk);
    const LasWholeRunView everyCurve = WholeRunView(loaded, {});
    loaded.spanFirst = everyCurve.first;
    loaded.spanLast = everyCurve.last;
    loaded.depthDecimals = everyCurve.decimals;
    info = loaded;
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

LasWholeRunView WholeRunView(const LasRunInfo& info, LasMeasurePoints ticked)
{
    const bool none = !ticked.depthPoint && !ticked.gammaPoint;
    const bool speeds = DepthMode(info.exportMode) && (ticked.depthPoint || none);
    const bool gammas = !DepthMode(info.exportMode) || ticked.gammaPoint || none;
    LasLineExtent lines;
    if (speeds) {
        lines.Take(info.speedLines);
    }
    if (gammas) {
        lines.Take(info.gammaLines);
    }
    const bool rising = info.fileLastDepth < info.fileFirstDepth;
    LasWholeRunView view;
    view.first = (rising ? lines.deepestMm : lines.shallowestMm) / 1000.0;
    view.last = (rising ? lines.shallowestMm : lines.deepestMm) / 1000.0;
    view.decimals = lines.betweenCentimetres ? 3 : 2;
    view.intervalMm = info.intervalMm;
    // The gamma offset no whole number of steps: the gammas fall between the
    // speeds, and the lines of both are not evenly spaced.
    const std::int32_t stepMm = LasGridStepMm(info);
    if (speeds && gammas && stepMm != 0 && (10 * info.header.OffsetGamma) % stepMm != 0) {
        view.intervalMm = 0;
    }
    return view;
}
