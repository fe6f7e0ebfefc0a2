#pragma once
#include <cstdint>
#include <string>

// "hh:mm:ss" of an elapsed time in ms as the live counter shows it: each
// field is cut to two digits, so the hours wrap at 100.
std::string ElapsedTextLive(std::uint32_t ms);
// The same for a replayed record: the hours are never cut (100:00:00).
std::string ElapsedTextReplay(std::uint32_t ms);
