/*
 * Turns the depth scale and interval into image rows per sample, and a move between two depths
 * into the tick and label the depth track shows. Depths are rounded to whole centimetres first, so
 * the mark search works on integers. The functions keep no state: the caller holds the last mark
 * and passes it to ExamineDepthMarks. An unknown scale falls back to the first table row
 * throughout.
 */
#include "ui/depthlog/LogRowMath.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

#include "app/AcquisitionBlocks.h"
#include "app/FreeHelpers.h"

namespace {

struct ScaleRow
{
    int scale;
    double metresPerLine;
    std::array<int, 4> lines; // for 10, 20, 50, 100 cm
};

// In each row, lines times metresPerLine gives the interval of its column: at scale 100, 25 lines
// of 0.02 m cover 50 cm. A changed entry must keep that product, or the rows drift from the depth.
constexpr std::array<ScaleRow, 5> kScales{{
    {25, 0.005, {20, 40, 100, 200}},
    {50, 0.01, {10, 20, 50, 100}},
    {100, 0.02, {5, 10, 25, 50}},
    {200, 0.05, {2, 4, 10, 20}},
    {500, 0.1, {1, 2, 5, 10}},
}};

constexpr std::int64_t kDepthBoundCm = 100'000'000'000'000; // a million km

int IntervalColumn(int depthIntervalCm)
{
    switch (depthIntervalCm) {
    case 20:
        return 1;
    case 50:
        return 2;
    case 100:
        return 3;
    default:
        return 0;
    }
}

const ScaleRow& RowFor(int depthScale)
{
    for (const ScaleRow& row : kScales) {
        if (row.scale == depthScale) {
            return row;
        }
    }
    return kScales[0];
}

std::int64_t FloorMultiple(std::int64_t v, std::int64_t m)
{
    // Division truncates towards zero, so a negative value needs the extra step down: -7 with step
    // 10 gives q = 0, and 0 > -7 makes the result -10.
    const std::int64_t q = v / m;
    return (q * m > v ? q - 1 : q) * m;
}

std::int64_t CeilMultiple(std::int64_t v, std::int64_t m)
{
    const std::int64_t q = v / m;
    return (q * m < v ? q + 1 : q) * m;
}

// The multiple of m in the examined span nearest to `toward` (the row's depth
// or the last mark), if any. The span runs from `lastMark` (excluded) to
// `depthCm` (included).
std::optional<std::int64_t> MultipleIn(std::int64_t lastMark, std::int64_t depthCm, std::int64_t m,
                                       bool nearDepth)
{
    const bool rising = depthCm > lastMark;
    const std::int64_t low = rising ? lastMark + 1 : depthCm;
    const std::int64_t high = rising ? depthCm : lastMark - 1;
    // A rising move has its depth at the high end, a falling one at the low end. From 101 to 125
    // with step 10 and nearDepth false, the span is 102 to 125 and the result 110; from 125 back
    // to 101 it is 120.
    const bool nearHigh = nearDepth == rising;
    const std::int64_t v = nearHigh ? FloorMultiple(high, m) : CeilMultiple(low, m);
    if (v < low || v > high) {
        return std::nullopt;
    }
    return v;
}

int TickAt(std::int64_t v, int scale)
{
    if (scale == 500) {
        return v % 100 == 0 ? 6 : 0;
    }
    if (v % 50 == 0) {
        return scale == 200 ? 4 : 6;
    }
    if (v % 10 == 0) {
        return scale == 200 ? 0 : 4;
    }
    return 0;
}

} // namespace

int KnownDepthScale(int depthScale)
{
    return RowFor(depthScale).scale;
}

SampleLines LinesForSample(int depthScale, int depthIntervalCm, int recordingMode)
{
    if (recordingMode != RecModeUp && recordingMode != RecModeDown) {
        return {5, 0.005};
    }
    const ScaleRow& row = RowFor(depthScale);
    return {row.lines[IntervalColumn(depthIntervalCm)], row.metresPerLine};
}

std::int64_t DepthCentimetres(double metres)
{
    const double cm = RoundHalfAway(metres * 100.0);
    // NaN fails both bound comparisons below and would reach the cast, which is undefined for it
    // and for values outside the integer's range.
    if (std::isnan(cm)) {
        return 0;
    }
    if (cm > static_cast<double>(kDepthBoundCm)) {
        return kDepthBoundCm;
    }
    if (cm < -static_cast<double>(kDepthBoundCm)) {
        return -kDepthBoundCm;
    }
    return static_cast<std::int64_t>(cm);
}

DepthMark ExamineDepthMarks(std::int64_t lastMark, std::int64_t depthCm, int depthScale)
{
    DepthMark mark;
    if (depthCm == lastMark) {
        return mark;
    }
    const int scale = KnownDepthScale(depthScale);
    const std::int64_t labelStep = scale == 500 ? 500 : 100;
    if (const auto label = MultipleIn(lastMark, depthCm, labelStep, true)) {
        mark.label = true;
        mark.tick = 6;
        mark.labelValue = *label;
        return mark;
    }
    // Without a label, the tick is that of the last mark examined: the one
    // nearest to the last mark. Coarser scales count only coarser marks.
    const std::int64_t markStep = scale == 500 ? 100 : scale == 200 ? 50 : 10;
    if (const auto v = MultipleIn(lastMark, depthCm, markStep, false)) {
        mark.tick = TickAt(*v, scale);
    }
    return mark;
}

const char* MetreLabel(std::int64_t valueCm, char (&buffer)[24])
{
    std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(valueCm / 100));
    return buffer;
}
