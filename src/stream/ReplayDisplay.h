#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "stream/ReplayedValues.h"

// What the replay player needs of the windows. Both calls come from the
// player's thread; an implementation hands anything that touches a widget to
// the GUI thread and never waits on a message box.
class ReplayDisplay
{
public:
    virtual ~ReplayDisplay() = default;
    // The record just replayed: what its head gave the shared blocks (they
    // hold its elapsed time too), and its first block.
    virtual void DisplayReplaySample(const ReplayedValues& values, std::span<const std::uint8_t> buffer1) = 0;
    // The player ran out of records and the run is rewound. `reason` is empty
    // at the clean end of the file, else it tells the operator why replay
    // ended (a damaged or cut record, a file that cannot be read).
    virtual void ReplayReachedEnd(const std::string& reason) = 0;
};
