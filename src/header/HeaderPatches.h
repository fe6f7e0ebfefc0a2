#pragma once
#include <cstdint>
#include <optional>
#include <string>

// Single keys written into a run's header file after it was written whole.
// Each is one write through the INI store, which serialises the writers of a
// file and replaces it atomically, so the receive thread and the GUI thread
// may patch the same file at once without losing a key or leaving half a file.
// Each patch that changes the file is flushed to the disk; one that writes the
// value the file holds leaves it alone.

// When a recording starts: "Startdepth", "StartTime" = 0 and "step".
void PatchHeaderStartKeys(const std::string& headerPath, double depthMetres, std::int32_t step);
// At the first record of a run.
void PatchHeaderStartDepth(const std::string& headerPath, double depthMetres);
// While recording.
void PatchHeaderEndDepth(const std::string& headerPath, double depthMetres);
// When a recording stops, in one write: "EndDepth", "EndTime" and, for a
// stacking run, "StackingCount".
void PatchHeaderEndKeys(const std::string& headerPath, double depthMetres, std::uint32_t elapsedMs,
                        std::optional<std::int32_t> stackCount);
// The depth scale chosen while the run is replayed.
void PatchHeaderScale(const std::string& headerPath, std::int32_t scale);

// The "step" of a run: the time interval in the time mode (LogMode 10),
// otherwise the depth interval in centimetres.
std::int32_t HeaderStepFor(std::int32_t logMode, std::uint16_t timeInterval, std::uint16_t depthInterval);
