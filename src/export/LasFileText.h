#pragma once
#include <array>
#include <string>

#include "export/LasExportOptions.h"

// One exported line: the depth as printed (m) and the curves.
struct LasRow
{
    double depth = kLasNull;
    double speed = kLasNull; // m/min
    double gamma = kLasNull;
    double temperature = kLasNull; // degC
    std::array<double, kLasWindows> windows = ForEveryLasWindow(kLasNull);
};

// The depth range and step the header states, and the decimals of the depth
// column and of STRT and STOP: two, or three where a line lies between
// centimetres (half a step of an odd number of centimetres, or a time run's
// record between them), which two decimals would round one way or the other.
struct LasHeaderDepths
{
    double start = 0.0;
    double stop = 0.0;
    double step = 0.0;
    int decimals = 2;
};

// Whether a ticked curve was measured at the sonde's depth point (the speed),
// and whether one was measured at its gamma detector (the others).
struct LasMeasurePoints
{
    bool depthPoint = false;
    bool gammaPoint = false;
};
LasMeasurePoints TickedMeasurePoints(const LasExportOptions& options);

// A well value: trimmed, "N/A" when empty, blank-padded to 40 characters.
std::string PadField(const std::string& value);

// The header, from its first line down to the "~A" line, which ends without
// a line break: every data line brings its own.
std::string LasHeaderText(const LasRunInfo& info, const LasExportOptions& options,
                          const LasHeaderDepths& depths);

// Appends one data line: a line break, the depth with `depthDecimals` and each
// ticked curve.
void AppendLasDataLine(std::string& out, const LasRow& row, const LasExportOptions& options,
                       int depthDecimals);
