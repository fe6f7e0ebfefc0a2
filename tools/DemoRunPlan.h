#pragma once
#include <cstdint>
#include <string>

// What the demo run is: a downhole log over a depth range at a steady winch
// speed. Depths are on the logger's step grid, which counts from depth 0.
struct DemoRunPlan
{
    double presetDepth = 9.0;         // m, where the depth counter is set before the sonde moves
    double startDepth = 10.0;         // m, the first record
    double endDepth = 60.0;           // m, the last record
    double winchSpeed = 6.0;          // m/min, downwards
    std::uint16_t depthInterval = 10; // cm
    std::string runName = "demo_zev";

    std::string DataFileName() const { return runName + ".qvd"; }
    std::string HeaderFileName() const { return runName + ".hed"; }
    // Records from startDepth to endDepth, both included.
    int ExpectedRecords() const;
    // Empty when the plan can be recorded, else what is wrong with it.
    std::string Problem() const;
};

// Millimetres of a depth on the step grid, rounded to the nearest millimetre.
std::int32_t GridMillimetres(double depthMetres);
