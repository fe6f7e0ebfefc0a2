#pragma once
#include <cstdint>

// Rows of one sample of the depth-log image and the depth marks of a row.

struct SampleLines
{
    int lines = 0;
    double metresPerLine = 0.0;
};

// Rows per sample by depth scale and depth interval (cm); a scale or interval
// outside the table counts as 25 or 10. Time and stacking samples always give
// five rows of 5 mm.
SampleLines LinesForSample(int depthScale, int depthIntervalCm, int recordingMode);

// A depth scale outside the table counts as 25.
int KnownDepthScale(int depthScale);

// Centimetres of a depth in metres, the nearest; a damaged depth (not a number,
// or beyond a million kilometres) is held at that bound so that no sum of
// centimetres overflows.
std::int64_t DepthCentimetres(double metres);

// What the depth track shows on a row that moved from `lastMark` to `depthCm`:
// a tick of `tick` pixels, and a label for `labelValue` cm when `label` is set.
struct DepthMark
{
    int tick = 0;
    bool label = false;
    std::int64_t labelValue = 0;
};

// Looks at every whole centimetre past `lastMark` up to `depthCm` by
// arithmetic, so that any jump costs the same. The label nearest to `depthCm`
// wins; without one, the tick of the mark nearest to `lastMark`.
DepthMark ExamineDepthMarks(std::int64_t lastMark, std::int64_t depthCm, int depthScale);

// The label text of a mark: its metre number.
const char* MetreLabel(std::int64_t valueCm, char (&buffer)[24]);
