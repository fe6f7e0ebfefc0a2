/*
 * Loads the emulator library at run time and fills a table of function pointers, through which the
 * tests call both the FT_ functions and the Emu steering functions. Loading is all or nothing: a
 * library that can't be opened or lacks a name ends the process with a message. Command, at the
 * end, completes the bytes of a command for sending.
 */
#include "EmulatorLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace {

// T is taken from the member passed in, so the cast always fits the pointer, but nothing checks
// that the name belongs to it. Aborting here means no test can call through a null pointer.
template <typename T> void Resolve(void* module, T& pointer, const char* name)
{
    pointer = reinterpret_cast<T>(dlsym(module, name));
    if (pointer == nullptr) {
        std::fprintf(stderr, "emulator library lacks %s\n", name);
        std::abort();
    }
}

} // namespace

EmulatorLibrary& EmulatorLibrary::Get()
{
    // Built at the first call and then shared, so tests in one process work on the same emulator
    // state.
    static EmulatorLibrary library(ZEV_EMULATOR_LIBRARY);
    return library;
}

EmulatorLibrary::EmulatorLibrary(const std::string& path)
{
    // RTLD_NOW reports unresolved functions here rather than at a later call, and RTLD_LOCAL keeps
    // the names of one copy from serving libraries loaded later.
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
        std::abort();
    }
    Resolve(module, Open, "FT_Open");
    Resolve(module, Close, "FT_Close");
    Resolve(module, ListDevices, "FT_ListDevices");
    Resolve(module, Read, "FT_Read");
    Resolve(module, Write, "FT_Write");
    Resolve(module, Purge, "FT_Purge");
    Resolve(module, ResetDevice, "FT_ResetDevice");
    Resolve(module, SetTimeouts, "FT_SetTimeouts");
    Resolve(module, GetQueueStatus, "FT_GetQueueStatus");
    Resolve(module, EE_Read, "FT_EE_Read");
    Resolve(module, SetLatencyTimer, "FT_SetLatencyTimer");
    Resolve(module, GetLatencyTimer, "FT_GetLatencyTimer");
    Resolve(module, SetVIDPID, "FT_SetVIDPID");
    Resolve(module, Reset, "EmuReset");
    Resolve(module, SetPlugged, "EmuSetPlugged");
    Resolve(module, SetUsbIds, "EmuSetUsbIds");
    Resolve(module, SetClockRate, "EmuSetClockRate");
    Resolve(module, AdvanceClock, "EmuAdvanceClock");
    Resolve(module, SetWinchSpeed, "EmuSetWinchSpeed");
    Resolve(module, GetWinchDepth, "EmuGetWinchDepth");
    Resolve(module, SetEncoderCountsPerCm, "EmuSetEncoderCountsPerCm");
    Resolve(module, SetFormation, "EmuSetFormation");
    Resolve(module, InjectFault, "EmuInjectFault");
    Resolve(module, SetIgnoreCommand, "EmuSetIgnoreCommand");
    Resolve(module, SetAlarmBits, "EmuSetAlarmBits");
    Resolve(module, SetFrameStatus, "EmuSetFrameStatus");
    Resolve(module, SetStreamPaused, "EmuSetStreamPaused");
    Resolve(module, GetCommandCount, "EmuGetCommandCount");
    Resolve(module, GetCommand, "EmuGetCommand");
    Resolve(module, ClearCommandLog, "EmuClearCommandLog");
    Resolve(module, GetLoggerMode, "EmuGetLoggerMode");
    Resolve(module, GetFramesDelivered, "EmuGetFramesDelivered");
    Resolve(module, GetCallCount, "EmuGetCallCount");
    Resolve(module, GetSetVidPid, "EmuGetSetVidPid");
}

// Works on its own copy of the bytes. For 0x02 0xA0 0x86 0x01 0x00 the sum is 0x129, so 0x29 is
// appended; an empty command becomes a single zero.
std::vector<std::uint8_t> Command(std::vector<std::uint8_t> bytes)
{
    unsigned sum = 0;
    for (std::uint8_t b : bytes) {
        sum += b;
    }
    bytes.push_back(static_cast<std::uint8_t>(sum & 0xFF));
    return bytes;
}
