#pragma once
#include <cstdint>
#include <vector>

#include "export/LasExportOptions.h"
#include "export/LasFileText.h"
#include "export/LasTmpFile.h"

// Which lines the LAS file holds and where each takes its values from.

// A row of "las.tmp" that no line value comes from.
constexpr std::int32_t kLasNoRow = -1;

// One line: the depth it is written at and the rows of "las.tmp" whose
// speed, and whose gamma, temperature and windows, were measured there.
struct LasLine
{
    std::int32_t depthMm = 0;
    std::int32_t speedRow = kLasNoRow;
    std::int32_t gammaRow = kLasNoRow;
};

// The lines over every depth at which a ticked curve was measured, in the
// order of the run. `speedDepthsMm` says where each row's speed was measured.
// In an up or down run the gamma of a row was measured the gamma offset
// shallower than its speed, so the speeds and the gammas fall on lines of
// their own where that offset is no whole number of steps, and on the same
// lines, rows apart, where it is; in a time or stacking run every curve of a
// row was measured at one depth and each row is a line.
std::vector<LasLine> LasLinesOf(const LasRunInfo& info, const LasExportOptions& options,
                                const std::vector<std::int32_t>& speedDepthsMm);

// The depths the operator chose, in millimetres, as the dialog shows them (to
// the centimetre): a line is written when it lies inside. A bound that shows
// the end of the run's span takes in everything past that end.
struct LasChosenRange
{
    std::int32_t lowMm = 0;
    std::int32_t highMm = 0;

    bool Holds(std::int32_t depthMm) const { return lowMm <= depthMm && depthMm <= highMm; }
};
LasChosenRange ChosenRangeOf(const LasRunInfo& info, const LasExportOptions& options);

// The lines inside the range, in the order asked (the run's or, reversed,
// the other way).
std::vector<LasLine> LinesInRange(std::vector<LasLine> lines, const LasChosenRange& range, bool reversed);

// A line as the line writer takes it: its depth, the speed of its speed row
// and the gamma, temperature and windows of its gamma row, read through two
// readers of the same file so that each walks it in order. A value that is
// not there comes back as kLasNull.
LasRow ReadTmpLine(LasTmpFileReader& speedRows, LasTmpFileReader& gammaRows, const LasLine& line);
