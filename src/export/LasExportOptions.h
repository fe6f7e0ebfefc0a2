#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "app/WellHeaderBlock.h"
#include "settings/SettingsGlobals.h"

// The value that stands for "no value" in a LAS file and in "las.tmp".
constexpr double kLasNull = -999.25;

// The same value for every energy window.
template <typename T> constexpr std::array<T, kLasWindows> ForEveryLasWindow(T value)
{
    std::array<T, kLasWindows> values{};
    values.fill(value);
    return values;
}

// What the operator chose in the LAS export dialog.
struct LasExportOptions
{
    std::string inputPath;  // the run data file
    std::string outputPath; // the LAS file
    std::string tmpPath;    // "las.tmp" in the program folder
    double fromDepth = 0.0; // m
    double toDepth = 0.0;   // m
    bool reverseDepth = false;
    bool useSpeed = false;
    bool useNaturalGamma = false;
    bool useTemp = false;
    std::array<bool, kLasWindows> useWindCps{};
    std::array<double, kLasWindows> windStartCps = ForEveryLasWindow(0.06); // MeV
    std::array<double, kLasWindows> windEndCps = ForEveryLasWindow(3.0);    // MeV

    bool AnyCurve() const;
};

// The depths that the lines of one kind of curve lie at: the shallowest,
// the deepest, and whether one of them falls between centimetres.
struct LasLineExtent
{
    std::int32_t shallowestMm = 0;
    std::int32_t deepestMm = 0;
    bool betweenCentimetres = false;
    bool any = false;

    void Take(std::int32_t depthMm);
    void Take(const LasLineExtent& other);
};

// What loading a run found out: its depths, its grid and its header.
struct LasRunInfo
{
    double fileFirstDepth = 0.0;   // m
    double fileLastDepth = 0.0;    // m
    std::int32_t firstDepthMm = 0; // the first record's depth as it holds it
    double gridStep = 0.0;         // m, signed in the direction of the run
    double gridStepAbs = 0.0;      // m
    std::int32_t runRecords = 0;   // records read whole from the start of the run
    std::int32_t exportMode = 0;   // a RecordingMode
    std::int32_t intervalMm = 0;   // the spacing of the lines as STEP states it, as the dialog shows it
    // The depths a line can be written at, from the end the run started at
    // to the other: what the dialog's From and To start at and are held
    // within, shown with `depthDecimals` (3 where a line falls between
    // centimetres, as the file writes them).
    double spanFirst = 0.0; // m
    double spanLast = 0.0;  // m
    int depthDecimals = 2;
    // The lines of the curves measured at the depth point (the speed) and of
    // those measured at the gamma detector: in a time or stacking run every
    // curve lies at the gamma's lines.
    LasLineExtent speedLines;
    LasLineExtent gammaLines;
    WellHeaderBlock header;
};
