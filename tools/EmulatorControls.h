#pragma once
#include "emulator/EmulatorControl.h"

// The steering functions of the logger-box emulator, found in the driver
// library that the program's own loader has loaded.
struct EmulatorControls
{
    decltype(&::EmuReset) Reset = nullptr;
    decltype(&::EmuSetClockRate) SetClockRate = nullptr;
    decltype(&::EmuAdvanceClock) AdvanceClock = nullptr;
    decltype(&::EmuSetWinchSpeed) SetWinchSpeed = nullptr;
    decltype(&::EmuGetWinchDepth) GetWinchDepth = nullptr;
    decltype(&::EmuGetLoggerMode) GetLoggerMode = nullptr;
    decltype(&::EmuGetFramesDelivered) GetFramesDelivered = nullptr;

    // False when the library lacks any of them: it is not the emulator.
    bool Resolve(void* module);
};
