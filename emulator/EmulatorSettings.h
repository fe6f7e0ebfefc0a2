#pragma once
#include <string>

// The emulator's own settings, from "emulator.ini" beside the library. A demo
// folder has one; a missing file, or a value that is not a number, leaves the
// emulator as it was built.
struct EmulatorSettings
{
    // [Winch] SpeedWhilePowered: metres per minute (positive going down) at
    // which the winch moves while the sonde is powered; 0 keeps it still.
    double winchSpeedWhilePowered = 0.0;
};

EmulatorSettings ReadEmulatorSettings(const std::string& path);

// The settings file beside the library this code was loaded from.
std::string EmulatorSettingsPath();
