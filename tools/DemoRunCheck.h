#pragma once
#include <cstdint>
#include <string>

#include "DemoRunPlan.h"

// What the read-back of a recorded demo run found.
struct DemoRunSummary
{
    int records = 0;
    std::int32_t firstDepthMm = 0;
    std::int32_t lastDepthMm = 0;
    std::uint32_t lastElapsedMs = 0;
    std::int64_t fileBytes = 0;
};

// Reads a recorded run back through the program's own readers, the record
// reader from the first record to the last and the replay reader record by
// record, and the header file through the header reader, and checks it
// against the plan: every sum good, depths growing by exactly one step from
// the start depth to the end depth, the header a Down run of that step whose
// start, end and time keys agree with the records. False with `problem`
// saying what is wrong.
bool CheckDemoRun(const std::string& dataPath, const std::string& headerPath, const DemoRunPlan& plan,
                  DemoRunSummary& summary, std::string& problem);
