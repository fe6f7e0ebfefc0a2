#pragma once
#include <cstdint>
#include <functional>

enum class LasExportStage
{
    Reading, // records of the run read into "las.tmp"
    Writing, // lines of the LAS file written
};

// How the export reaches its operator; an empty member is never called.
struct LasExportCallbacks
{
    // Asked once for each gap of more than four grid rows (kLasGapQuestionText).
    // True (Yes) stops the reading there and exports the rows read so far;
    // false (No) fills the gap with null rows and goes on.
    std::function<bool()> stopAtGap;
    std::function<void(LasExportStage stage, std::int64_t done, std::int64_t total)> progress;
};
