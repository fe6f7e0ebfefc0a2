/*
 * Walks the rows of "las.tmp" and turns them into output lines, one per call of Next. Open comes
 * first; Next then takes candidates from NextOfRun until one lies inside the chosen range. A line
 * carries its depth and row numbers only, so Read and HoldsRecord fetch the values later through
 * the same two readers. `place` is all the walk remembers, which lets a caller save a position
 * with Place and go back to it with MoveTo.
 */
#include "export/LasLines.h"

#include <algorithm>
#include <limits>

#include "app/AcquisitionBlocks.h"
#include "header/MeasuredDepth.h"

namespace {

bool DepthMode(const LasRunInfo& info)
{
    return info.exportMode == RecModeUp || info.exportMode == RecModeDown;
}

} // namespace

LasChosenRange ChosenRangeOf(const LasRunInfo& info, const LasExportOptions& options)
{
    const int decimals = info.depthDecimals;
    const std::int32_t fromShown = ShownDepthMm(options.fromDepth, decimals);
    const std::int32_t toShown = ShownDepthMm(options.toDepth, decimals);
    // Taken from the shown depths before either bound is widened. With a span of 80 m to 10 m and
    // both ends chosen, it is false: `from` opens to the highest value, `to` to the lowest, and
    // the return puts them in order.
    const bool fromIsLow = fromShown <= toShown;
    std::int32_t fromMm = fromShown;
    std::int32_t toMm = toShown;
    // A bound at the end of the span takes in the whole run on that side.
    constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();
    if (fromShown == ShownDepthMm(info.spanFirst, decimals)) {
        fromMm = fromIsLow ? kLowest : kHighest;
    }
    if (toShown == ShownDepthMm(info.spanLast, decimals)) {
        toMm = fromIsLow ? kHighest : kLowest;
    }
    return {std::min(fromMm, toMm), std::max(fromMm, toMm)};
}

LasLineWalker::LasLineWalker(const LasRunInfo& info, const LasExportOptions& options)
    : info(info), range(ChosenRangeOf(info, options)), depthRun(DepthMode(info)),
      speeds(TickedMeasurePoints(options).depthPoint), gammas(TickedMeasurePoints(options).gammaPoint)
{
}

bool LasLineWalker::Open(const std::string& tmpPath)
{
    return speedRows.Open(tmpPath) && gammaRows.Open(tmpPath);
}

bool LasLineWalker::Next(LasLine& line)
{
    while (NextOfRun(line)) {
        if (range.Holds(line.depthMm)) {
            return true;
        }
    }
    return false;
}

bool LasLineWalker::NextOfRun(LasLine& line)
{
    if (depthRun) {
        return NextOfDepthRun(line);
    }
    const LasTmpRecord* row = speedRows.Row(place.speedRow);
    if (!row) {
        return false;
    }
    const WellHeaderBlock& h = info.header;
    line = {GammaDepthMm(row->depthMm, h.RecMode, h.step, h.OffsetGamma), place.speedRow, place.speedRow};
    // The line has already taken the old number for both its rows; the two places then move on
    // together.
    place.gammaRow = ++place.speedRow;
    return true;
}

// The rows' speeds and their gammas, two sequences that each run one way
// (deeper along a down run, shallower along an up run), merged into one: a
// speed and a gamma measured at the same depth share a line.
bool LasLineWalker::NextOfDepthRun(LasLine& line)
{
    const WellHeaderBlock& h = info.header;
    // A side with no ticked curve counts as exhausted from the start, so its depths give no lines
    // of their own.
    const LasTmpRecord* speedRow = speeds ? speedRows.Row(place.speedRow) : nullptr;
    const LasTmpRecord* gammaRow = gammas ? gammaRows.Row(place.gammaRow) : nullptr;
    if (!speedRow && !gammaRow) {
        return false;
    }
    const std::int32_t speedAt = speedRow ? SpeedDepthMm(speedRow->depthMm, h.RecMode, h.step) : 0;
    const std::int32_t gammaAt =
        gammaRow ? GammaDepthMm(gammaRow->depthMm, h.RecMode, h.step, h.OffsetGamma) : 0;
    // Down a run the smaller depth comes first, up a run the greater. With the speed at 1000 mm
    // and the gamma at 950 mm, a down run gives the gamma line now and keeps the speed row for the
    // next call. The 0 standing in for an absent row decides nothing, because the branches test
    // the pointers first.
    const bool gammaFirst = info.exportMode == RecModeDown ? gammaAt < speedAt : gammaAt > speedAt;
    if (speedRow && gammaRow && speedAt == gammaAt) {
        line = {speedAt, place.speedRow++, place.gammaRow++};
    } else if (gammaRow && (!speedRow || gammaFirst)) {
        line = {gammaAt, kLasNoRow, place.gammaRow++};
    } else {
        line = {speedAt, place.speedRow++, kLasNoRow};
    }
    return true;
}

LasRow LasLineWalker::Read(const LasLine& line)
{
    LasRow row;
    row.depth = line.depthMm / 1000.0;
    if (line.speedRow != kLasNoRow) {
        const LasTmpRecord* own = speedRows.Row(line.speedRow);
        if (own && own->speedWord != kLasNoSpeedWord) {
            // The word counts hundredths: 1234 becomes 12.34 m/min.
            row.speed = own->speedWord / 100.0;
        }
    }
    const LasTmpRecord* source = line.gammaRow == kLasNoRow ? nullptr : gammaRows.Row(line.gammaRow);
    if (!source) {
        return row;
    }
    if (source->nGamma != kLasNoGamma) {
        row.gamma = source->nGamma;
    }
    // Copied without a test, since a gap row already holds kLasNull in its temperature and
    // windows.
    row.temperature = source->temperature;
    std::copy(source->windows.begin(), source->windows.end(), row.windows.begin());
    return row;
}

bool LasLineWalker::HoldsRecord(const LasLine& line)
{
    const auto holds = [](LasTmpFileReader& rows, std::int64_t at) {
        const LasTmpRecord* row = at == kLasNoRow ? nullptr : rows.Row(at);
        return row && !IsGapFill(*row);
    };
    return holds(speedRows, line.speedRow) || holds(gammaRows, line.gammaRow);
}
