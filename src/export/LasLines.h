#pragma once
#include <cstdint>
#include <string>

#include "export/LasExportOptions.h"
#include "export/LasFileText.h"
#include "export/LasTmpFile.h"

// Which lines the LAS file holds and where each takes its values from.

// A row of "las.tmp" that no line value comes from.
constexpr std::int64_t kLasNoRow = -1;

// One line: the depth it is written at and the rows of "las.tmp" whose
// speed, and whose gamma, temperature and windows, were measured there.
struct LasLine
{
    std::int32_t depthMm = 0;
    std::int64_t speedRow = kLasNoRow;
    std::int64_t gammaRow = kLasNoRow;
};

// The depths the operator chose, in millimetres, as the dialog shows them: a
// line is written when it lies inside. A bound that shows the end of the
// run's span takes in everything past that end.
struct LasChosenRange
{
    std::int32_t lowMm = 0;
    std::int32_t highMm = 0;

    bool Holds(std::int32_t depthMm) const { return lowMm <= depthMm && depthMm <= highMm; }
};
LasChosenRange ChosenRangeOf(const LasRunInfo& info, const LasExportOptions& options);

// Where a walk over the lines stands: the next row whose speed, and the next
// row whose gamma, is still to be placed.
struct LasLinePlace
{
    std::int64_t speedRow = 0;
    std::int64_t gammaRow = 0;
};

// Walks the lines inside the chosen range in the order of the run, over every
// depth at which a ticked curve was measured, reading "las.tmp" as it goes
// through two readers of its own (one at the speed rows, one at the gamma
// rows), so that its memory stays the same whatever the run's length. In an
// up or down run a row's speed was measured at its depth point, its gamma the
// gamma offset above that: the speeds and the gammas fall on lines of their
// own where that offset is no whole number of steps, and on the same lines,
// rows apart, where it is. In a time or stacking run every curve of a row was
// measured where its gamma was, and each row is a line.
class LasLineWalker
{
public:
    LasLineWalker(const LasRunInfo& info, const LasExportOptions& options);

    // False when "las.tmp" does not open.
    bool Open(const std::string& tmpPath);
    LasLinePlace Place() const { return place; }
    void MoveTo(const LasLinePlace& to) { place = to; }
    // The next line inside the range; false past the last one.
    bool Next(LasLine& line);
    // The line as the line writer takes it: its depth, the speed of its
    // speed row and the gamma, temperature and windows of its gamma row; a
    // value that is not there comes back as kLasNull.
    LasRow Read(const LasLine& line);
    // Whether a line holds a value of a record, not only the nulls of a gap.
    bool HoldsRecord(const LasLine& line);
    // Whether a read of "las.tmp" failed: lines it should have given are missing.
    bool ReadFailed() const { return speedRows.ReadFailed() || gammaRows.ReadFailed(); }

private:
    bool NextOfRun(LasLine& line);
    bool NextOfDepthRun(LasLine& line);

    const LasRunInfo& info;
    const LasChosenRange range;
    const bool depthRun;
    const bool speeds;
    const bool gammas;
    LasTmpFileReader speedRows;
    LasTmpFileReader gammaRows;
    LasLinePlace place;
};
