#pragma once
#include <cstddef>
#include <cstdint>

// The USB chip's driver library as the link calls it. Declared from what the
// link passes and relies on; the library itself is loaded at run time, so
// nothing here is linked. All entry points use C linkage and the platform's
// default calling convention.
namespace d2xx {

using FT_HANDLE = void*;
using FT_STATUS = std::uint32_t;
using DWORD = std::uint32_t;
using ULONG = std::uint32_t;
using WORD = std::uint16_t;
using UCHAR = std::uint8_t;

constexpr FT_STATUS FT_OK = 0;
constexpr ULONG FT_PURGE_RX = 1;

// Sizes of the four text buffers the caller gives the EEPROM read, the
// terminating zero included.
constexpr std::size_t kManufacturerSize = 32;
constexpr std::size_t kManufacturerIdSize = 16;
constexpr std::size_t kDescriptionSize = 64;
constexpr std::size_t kSerialNumberSize = 16;

// Head of the EEPROM program data structure: the only part the link reads.
// The library's structure goes on with chip options; see EepromProgramData.
struct FT_PROGRAM_DATA
{
    DWORD Signature1;
    DWORD Signature2;
    DWORD Version;
    WORD VendorId;
    WORD ProductId;
    char* Manufacturer;
    char* ManufacturerId;
    char* Description;
    char* SerialNumber;
};

extern "C" {
using FT_WriteFn = FT_STATUS (*)(FT_HANDLE, void*, DWORD, DWORD*);
using FT_ReadFn = FT_STATUS (*)(FT_HANDLE, void*, DWORD, DWORD*);
using FT_OpenFn = FT_STATUS (*)(int, FT_HANDLE*);
using FT_OpenExFn = FT_STATUS (*)(void*, DWORD, FT_HANDLE*);
using FT_ListDevicesFn = FT_STATUS (*)(void*, void*, DWORD);
using FT_CloseFn = FT_STATUS (*)(FT_HANDLE);
using FT_ResetDeviceFn = FT_STATUS (*)(FT_HANDLE);
using FT_PurgeFn = FT_STATUS (*)(FT_HANDLE, ULONG);
using FT_SetTimeoutsFn = FT_STATUS (*)(FT_HANDLE, ULONG, ULONG);
using FT_GetQueueStatusFn = FT_STATUS (*)(FT_HANDLE, DWORD*);
using FT_SetBreakFn = FT_STATUS (*)(FT_HANDLE);
using FT_GetStatusFn = FT_STATUS (*)(FT_HANDLE, DWORD*, DWORD*, DWORD*);
using FT_SetEventNotificationFn = FT_STATUS (*)(FT_HANDLE, DWORD, void*);
using FT_EE_ReadFn = FT_STATUS (*)(FT_HANDLE, FT_PROGRAM_DATA*);
using FT_EE_ProgramFn = FT_STATUS (*)(FT_HANDLE, FT_PROGRAM_DATA*);
using FT_EE_UAReadFn = FT_STATUS (*)(FT_HANDLE, UCHAR*, DWORD, DWORD*);
using FT_EE_UAWriteFn = FT_STATUS (*)(FT_HANDLE, UCHAR*, DWORD);
using FT_EE_UASizeFn = FT_STATUS (*)(FT_HANDLE, DWORD*);
using FT_GetLatencyTimerFn = FT_STATUS (*)(FT_HANDLE, UCHAR*);
using FT_SetLatencyTimerFn = FT_STATUS (*)(FT_HANDLE, UCHAR);
using FT_SetVIDPIDFn = FT_STATUS (*)(DWORD, DWORD);
}

// The entry points the link resolves. Every one of the first 21 must be there;
// setVidPid is optional (a library that knows only its default product ids
// needs it to open ours).
struct EntryPoints
{
    FT_WriteFn write = nullptr;
    FT_ReadFn read = nullptr;
    FT_OpenFn open = nullptr;
    FT_OpenExFn openEx = nullptr;
    FT_ListDevicesFn listDevices = nullptr;
    FT_CloseFn close = nullptr;
    FT_ResetDeviceFn resetDevice = nullptr;
    FT_PurgeFn purge = nullptr;
    FT_SetTimeoutsFn setTimeouts = nullptr;
    FT_GetQueueStatusFn getQueueStatus = nullptr;
    FT_SetBreakFn setBreakOn = nullptr;
    FT_SetBreakFn setBreakOff = nullptr;
    FT_GetStatusFn getStatus = nullptr;
    FT_SetEventNotificationFn setEventNotification = nullptr;
    FT_EE_ReadFn eeRead = nullptr;
    FT_EE_ProgramFn eeProgram = nullptr;
    FT_EE_UAReadFn eeUARead = nullptr;
    FT_EE_UAWriteFn eeUAWrite = nullptr;
    FT_EE_UASizeFn eeUASize = nullptr;
    FT_GetLatencyTimerFn getLatencyTimer = nullptr;
    FT_SetLatencyTimerFn setLatencyTimer = nullptr;
    FT_SetVIDPIDFn setVidPid = nullptr;
};

// What the EEPROM read is given: the head the link reads, then room for the
// rest of the library's structure, which a library may fill although the
// link never looks at it, so that it can never write past our memory.
struct EepromProgramData
{
    FT_PROGRAM_DATA head{};
    unsigned char rest[1024]{};
    char manufacturer[kManufacturerSize]{};
    char manufacturerId[kManufacturerIdSize]{};
    char description[kDescriptionSize]{};
    char serialNumber[kSerialNumberSize]{};

    EepromProgramData();
};

} // namespace d2xx
