#pragma once
// The D2XX library interface as the acquisition program uses it: the types,
// status codes and the 21 entry points it resolves by name, plus the optional
// FT_SetVIDPID. Declared here from what the program passes and expects back;
// all entry points use C linkage and the platform's default calling convention.
#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

typedef void* FT_HANDLE;
typedef uint32_t FT_STATUS;
typedef uint32_t DWORD;
typedef uint32_t ULONG;
typedef uint16_t WORD;
typedef uint8_t UCHAR;

enum
{
    FT_OK = 0,
    FT_INVALID_HANDLE = 1,
    FT_DEVICE_NOT_FOUND = 2,
    FT_DEVICE_NOT_OPENED = 3,
    FT_IO_ERROR = 4,
    FT_INSUFFICIENT_RESOURCES = 5,
    FT_INVALID_PARAMETER = 6,
};

// FT_Purge masks.
enum
{
    FT_PURGE_RX = 1,
    FT_PURGE_TX = 2,
};

// FT_ListDevices and FT_OpenEx flags.
enum : uint32_t
{
    FT_OPEN_BY_SERIAL_NUMBER = 1,
    FT_OPEN_BY_DESCRIPTION = 2,
    FT_LIST_BY_INDEX = 0x40000000u,
    FT_LIST_NUMBER_ONLY = 0x80000000u,
};

// Head of the EEPROM program data structure. The caller owns the four text
// buffers, of at least 32 (manufacturer), 16 (manufacturer id), 64
// (description) and 16 (serial number) bytes. The library's structure goes on
// with chip options that the program never reads; this library reads and
// writes only the head, so a caller may pass a larger structure.
typedef struct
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
} FT_PROGRAM_DATA;

typedef FT_PROGRAM_DATA* PFT_PROGRAM_DATA;

// Buffer sizes of the four texts, terminating zero included.
enum
{
    FT_EE_MANUFACTURER_SIZE = 32,
    FT_EE_MANUFACTURER_ID_SIZE = 16,
    FT_EE_DESCRIPTION_SIZE = 64,
    FT_EE_SERIAL_NUMBER_SIZE = 16,
};

// The entry points, in the order the program resolves them.
FT_STATUS FT_Write(FT_HANDLE handle, void* buffer, DWORD bytesToWrite, DWORD* bytesWritten);
FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, DWORD bytesToRead, DWORD* bytesReturned);
FT_STATUS FT_Open(int deviceNumber, FT_HANDLE* handle);
FT_STATUS FT_OpenEx(void* arg, DWORD flags, FT_HANDLE* handle);
FT_STATUS FT_ListDevices(void* arg1, void* arg2, DWORD flags);
FT_STATUS FT_Close(FT_HANDLE handle);
FT_STATUS FT_ResetDevice(FT_HANDLE handle);
FT_STATUS FT_Purge(FT_HANDLE handle, ULONG mask);
FT_STATUS FT_SetTimeouts(FT_HANDLE handle, ULONG readTimeoutMs, ULONG writeTimeoutMs);
FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, DWORD* bytesWaiting);
FT_STATUS FT_SetBreakOn(FT_HANDLE handle);
FT_STATUS FT_SetBreakOff(FT_HANDLE handle);
FT_STATUS FT_GetStatus(FT_HANDLE handle, DWORD* rxBytes, DWORD* txBytes, DWORD* eventStatus);
FT_STATUS FT_SetEventNotification(FT_HANDLE handle, DWORD mask, void* param);
FT_STATUS FT_EE_Read(FT_HANDLE handle, PFT_PROGRAM_DATA data);
FT_STATUS FT_EE_Program(FT_HANDLE handle, PFT_PROGRAM_DATA data);
FT_STATUS FT_EE_UARead(FT_HANDLE handle, UCHAR* buffer, DWORD bufferSize, DWORD* bytesRead);
FT_STATUS FT_EE_UAWrite(FT_HANDLE handle, UCHAR* buffer, DWORD bufferSize);
FT_STATUS FT_EE_UASize(FT_HANDLE handle, DWORD* size);
FT_STATUS FT_GetLatencyTimer(FT_HANDLE handle, UCHAR* latencyMs);
FT_STATUS FT_SetLatencyTimer(FT_HANDLE handle, UCHAR latencyMs);

// Optional: the ids the library accepts when it opens a device.
FT_STATUS FT_SetVIDPID(DWORD vendorId, DWORD productId);

#ifdef __cplusplus
}
#endif
