#include "export/LasLines.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/AcquisitionBlocks.h"
#include "app/FreeHelpers.h"

namespace {

bool DepthMode(const LasRunInfo& info)
{
    return info.exportMode == RecModeUp || info.exportMode == RecModeDown;
}

bool GammaSideTicked(const LasExportOptions& options)
{
    return options.useNaturalGamma || options.useTemp ||
           std::any_of(options.useWindCps.begin(), options.useWindCps.end(), [](bool on) { return on; });
}

// The depth as the dialog shows it: whole centimetres.
std::int64_t ShownCentimetres(double depth)
{
    return static_cast<std::int64_t>(RoundHalfAway(depth * 100.0));
}

std::int32_t ToMillimetres(std::int64_t centimetres)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(10 * centimetres,
                                                              std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The rows' speeds and their gammas, two sequences that each run one way
// (deeper along a down run, shallower along an up run), merged into one:
// a speed and a gamma measured at the same depth share a line.
std::vector<LasLine> MergedLines(const std::vector<std::int32_t>& speedDepthsMm, std::int32_t gammaOffsetMm,
                                 bool deeperAlongRun, bool speeds, bool gammas)
{
    const auto rows = static_cast<std::int32_t>(speedDepthsMm.size());
    const auto before = [deeperAlongRun](std::int32_t a, std::int32_t b) {
        return deeperAlongRun ? a < b : a > b;
    };
    std::vector<LasLine> lines;
    lines.reserve(speedDepthsMm.size() * ((speeds ? 1 : 0) + (gammas ? 1 : 0)));
    std::int32_t s = speeds ? 0 : rows;
    std::int32_t g = gammas ? 0 : rows;
    while (s < rows || g < rows) {
        const std::int32_t speedAt = s < rows ? speedDepthsMm[s] : 0;
        const std::int32_t gammaAt = g < rows ? speedDepthsMm[g] - gammaOffsetMm : 0;
        if (s < rows && g < rows && speedAt == gammaAt) {
            lines.push_back({speedAt, s++, g++});
        } else if (g < rows && (s >= rows || before(gammaAt, speedAt))) {
            lines.push_back({gammaAt, kLasNoRow, g++});
        } else {
            lines.push_back({speedAt, s++, kLasNoRow});
        }
    }
    return lines;
}

} // namespace

std::vector<LasLine> LasLinesOf(const LasRunInfo& info, const LasExportOptions& options,
                                const std::vector<std::int32_t>& speedDepthsMm)
{
    if (DepthMode(info)) {
        return MergedLines(speedDepthsMm, 10 * info.header.OffsetGamma, info.exportMode == RecModeDown,
                           options.useSpeed, GammaSideTicked(options));
    }
    std::vector<LasLine> lines;
    lines.reserve(speedDepthsMm.size());
    for (std::size_t i = 0; i < speedDepthsMm.size(); ++i) {
        const auto row = static_cast<std::int32_t>(i);
        lines.push_back({speedDepthsMm[i], row, row});
    }
    return lines;
}

LasChosenRange ChosenRangeOf(const LasRunInfo& info, const LasExportOptions& options)
{
    const std::int64_t fromCm = ShownCentimetres(options.fromDepth);
    const std::int64_t toCm = ShownCentimetres(options.toDepth);
    const bool fromIsLow = fromCm <= toCm;
    std::int32_t fromMm = ToMillimetres(fromCm);
    std::int32_t toMm = ToMillimetres(toCm);
    // The span's ends are shown rounded outward; a line that strays past
    // them (a grid row beyond the last record) still belongs to the run.
    constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();
    if (fromCm == ShownCentimetres(info.spanFirst)) {
        fromMm = fromIsLow ? kLowest : kHighest;
    }
    if (toCm == ShownCentimetres(info.spanLast)) {
        toMm = fromIsLow ? kHighest : kLowest;
    }
    return {std::min(fromMm, toMm), std::max(fromMm, toMm)};
}

std::vector<LasLine> LinesInRange(std::vector<LasLine> lines, const LasChosenRange& range, bool reversed)
{
    std::erase_if(lines, [&range](const LasLine& line) { return !range.Holds(line.depthMm); });
    if (reversed) {
        std::reverse(lines.begin(), lines.end());
    }
    return lines;
}

LasRow ReadTmpLine(LasTmpFileReader& speedRows, LasTmpFileReader& gammaRows, const LasLine& line)
{
    LasRow row;
    row.depth = line.depthMm / 1000.0;
    if (line.speedRow != kLasNoRow) {
        const LasTmpRecord* own = speedRows.Row(line.speedRow);
        if (own && own->speedWord != kLasNoSpeedWord) {
            row.speed = own->speedWord / 100.0;
        }
    }
    if (line.gammaRow == kLasNoRow) {
        return row;
    }
    const LasTmpRecord* source = gammaRows.Row(line.gammaRow);
    if (!source) {
        return row;
    }
    if (source->nGamma != kLasNoGamma) {
        row.gamma = source->nGamma;
    }
    row.temperature = source->temperature;
    std::copy(source->windows.begin(), source->windows.end(), row.windows.begin());
    return row;
}
