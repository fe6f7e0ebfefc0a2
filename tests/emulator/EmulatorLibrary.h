#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "emulator/D2xxTypes.h"
#include "emulator/EmulatorControl.h"

// The emulator library opened with dlopen, as the program opens it, with the
// entry points and steering functions the tests call.
struct EmulatorLibrary
{
    // The library the build made.
    static EmulatorLibrary& Get();
    // Another copy of it, with a state of its own: a library loaded from
    // another path is another library.
    explicit EmulatorLibrary(const std::string& path);

    void* module = nullptr;
    decltype(&::FT_Open) Open = nullptr;
    decltype(&::FT_Close) Close = nullptr;
    decltype(&::FT_ListDevices) ListDevices = nullptr;
    decltype(&::FT_Read) Read = nullptr;
    decltype(&::FT_Write) Write = nullptr;
    decltype(&::FT_Purge) Purge = nullptr;
    decltype(&::FT_ResetDevice) ResetDevice = nullptr;
    decltype(&::FT_SetTimeouts) SetTimeouts = nullptr;
    decltype(&::FT_GetQueueStatus) GetQueueStatus = nullptr;
    decltype(&::FT_EE_Read) EE_Read = nullptr;
    decltype(&::FT_SetLatencyTimer) SetLatencyTimer = nullptr;
    decltype(&::FT_GetLatencyTimer) GetLatencyTimer = nullptr;
    decltype(&::FT_SetVIDPID) SetVIDPID = nullptr;

    decltype(&::EmuReset) Reset = nullptr;
    decltype(&::EmuSetPlugged) SetPlugged = nullptr;
    decltype(&::EmuSetUsbIds) SetUsbIds = nullptr;
    decltype(&::EmuSetClockRate) SetClockRate = nullptr;
    decltype(&::EmuAdvanceClock) AdvanceClock = nullptr;
    decltype(&::EmuSetWinchSpeed) SetWinchSpeed = nullptr;
    decltype(&::EmuGetWinchDepth) GetWinchDepth = nullptr;
    decltype(&::EmuSetEncoderCountsPerCm) SetEncoderCountsPerCm = nullptr;
    decltype(&::EmuSetFormation) SetFormation = nullptr;
    decltype(&::EmuInjectFault) InjectFault = nullptr;
    decltype(&::EmuSetIgnoreCommand) SetIgnoreCommand = nullptr;
    decltype(&::EmuSetAlarmBits) SetAlarmBits = nullptr;
    decltype(&::EmuSetFrameStatus) SetFrameStatus = nullptr;
    decltype(&::EmuSetStreamPaused) SetStreamPaused = nullptr;
    decltype(&::EmuGetCommandCount) GetCommandCount = nullptr;
    decltype(&::EmuGetCommand) GetCommand = nullptr;
    decltype(&::EmuClearCommandLog) ClearCommandLog = nullptr;
    decltype(&::EmuGetLoggerMode) GetLoggerMode = nullptr;
    decltype(&::EmuGetFramesDelivered) GetFramesDelivered = nullptr;
    decltype(&::EmuGetCallCount) GetCallCount = nullptr;
    decltype(&::EmuGetSetVidPid) GetSetVidPid = nullptr;
};

// A command with its closing 8-bit sum appended.
std::vector<std::uint8_t> Command(std::vector<std::uint8_t> bytes);
