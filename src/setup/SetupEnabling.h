#pragma once

// Which groups of the Logger Setup pages the operator may change, by the
// sonde's power, the recording state and the last frame from the logger.
struct SetupEnabling
{
    bool winch = false;
    bool probeSet = false;
    bool probe = false;
    bool acquisitionCombos = false;
    bool traceLength = false;
    bool comm = false;

    bool operator==(const SetupEnabling&) const = default;
};

// linkState 16 or more: the last frame was a status, depth or spectrum frame.
SetupEnabling EnablingFor(bool sondePowered, bool recording, int linkState);
