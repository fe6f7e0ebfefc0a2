// The D2XX entry points of the emulator, each counted and handed to the one
// UsbDevice. The variant built for the loader's refusal test leaves out
// FT_GetLatencyTimer, an entry point the program resolves but never calls.
#include "D2xxTypes.h"
#include "UsbDevice.h"

// C linkage keeps each name unmangled so that a lookup by name finds it, and default visibility
// keeps it in the dynamic symbol table even when the library is built with hidden symbols.
#define ZEV_D2XX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Counts the call before the device handles it, so a call that then returns an error status is
// still in the tally. Returning the device lets each entry point count and forward in one
// expression.
UsbDevice& Counted(UsbDevice::Call call)
{
    UsbDevice& device = UsbDevice::Instance();
    device.Count(call);
    return device;
}

} // namespace

ZEV_D2XX_EXPORT FT_STATUS FT_Write(FT_HANDLE handle, void* buffer, DWORD bytesToWrite, DWORD* bytesWritten)
{
    return Counted(UsbDevice::Call::Write).Write(handle, buffer, bytesToWrite, bytesWritten);
}

ZEV_D2XX_EXPORT FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, DWORD bytesToRead, DWORD* bytesReturned)
{
    return Counted(UsbDevice::Call::Read).Read(handle, buffer, bytesToRead, bytesReturned);
}

ZEV_D2XX_EXPORT FT_STATUS FT_Open(int deviceNumber, FT_HANDLE* handle)
{
    return Counted(UsbDevice::Call::Open).Open(deviceNumber, handle);
}

ZEV_D2XX_EXPORT FT_STATUS FT_OpenEx(void* arg, DWORD flags, FT_HANDLE* handle)
{
    return Counted(UsbDevice::Call::OpenEx).OpenEx(arg, flags, handle);
}

// The two untyped arguments go through unchanged because their meaning depends on the flags; in
// the D2XX interface FT_LIST_NUMBER_ONLY makes arg1 a pointer to the device count.
ZEV_D2XX_EXPORT FT_STATUS FT_ListDevices(void* arg1, void* arg2, DWORD flags)
{
    return Counted(UsbDevice::Call::ListDevices).ListDevices(arg1, arg2, flags);
}

ZEV_D2XX_EXPORT FT_STATUS FT_Close(FT_HANDLE handle)
{
    return Counted(UsbDevice::Call::Close).Close(handle);
}

ZEV_D2XX_EXPORT FT_STATUS FT_ResetDevice(FT_HANDLE handle)
{
    return Counted(UsbDevice::Call::ResetDevice).ResetDevice(handle);
}

// The mask bits may be combined: FT_PURGE_RX | FT_PURGE_TX, that is 3, reaches the device as one
// call and is counted once.
ZEV_D2XX_EXPORT FT_STATUS FT_Purge(FT_HANDLE handle, ULONG mask)
{
    return Counted(UsbDevice::Call::Purge).Purge(handle, mask);
}

ZEV_D2XX_EXPORT FT_STATUS FT_SetTimeouts(FT_HANDLE handle, ULONG readTimeoutMs, ULONG writeTimeoutMs)
{
    return Counted(UsbDevice::Call::SetTimeouts).SetTimeouts(handle, readTimeoutMs, writeTimeoutMs);
}

ZEV_D2XX_EXPORT FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, DWORD* bytesWaiting)
{
    return Counted(UsbDevice::Call::GetQueueStatus).GetQueueStatus(handle, bytesWaiting);
}

ZEV_D2XX_EXPORT FT_STATUS FT_SetBreakOn(FT_HANDLE handle)
{
    // Break on, break off and event notification share Accept, which gets only the handle; the
    // separate Call values are what keep their tallies apart.
    return Counted(UsbDevice::Call::SetBreakOn).Accept(handle);
}

ZEV_D2XX_EXPORT FT_STATUS FT_SetBreakOff(FT_HANDLE handle)
{
    return Counted(UsbDevice::Call::SetBreakOff).Accept(handle);
}

ZEV_D2XX_EXPORT FT_STATUS FT_GetStatus(FT_HANDLE handle, DWORD* rxBytes, DWORD* txBytes, DWORD* eventStatus)
{
    return Counted(UsbDevice::Call::GetStatus).GetStatus(handle, rxBytes, txBytes, eventStatus);
}

// The mask and the last argument are unnamed because they are dropped here: the device never
// learns which events were asked for.
ZEV_D2XX_EXPORT FT_STATUS FT_SetEventNotification(FT_HANDLE handle, DWORD, void*)
{
    return Counted(UsbDevice::Call::SetEventNotification).Accept(handle);
}

ZEV_D2XX_EXPORT FT_STATUS FT_EE_Read(FT_HANDLE handle, PFT_PROGRAM_DATA data)
{
    return Counted(UsbDevice::Call::EE_Read).EE_Read(handle, data);
}

ZEV_D2XX_EXPORT FT_STATUS FT_EE_Program(FT_HANDLE handle, PFT_PROGRAM_DATA data)
{
    return Counted(UsbDevice::Call::EE_Program).EE_Program(handle, data);
}

ZEV_D2XX_EXPORT FT_STATUS FT_EE_UARead(FT_HANDLE handle, UCHAR* buffer, DWORD bufferSize, DWORD* bytesRead)
{
    return Counted(UsbDevice::Call::EE_UARead).EE_UARead(handle, buffer, bufferSize, bytesRead);
}

ZEV_D2XX_EXPORT FT_STATUS FT_EE_UAWrite(FT_HANDLE handle, UCHAR* buffer, DWORD bufferSize)
{
    return Counted(UsbDevice::Call::EE_UAWrite).EE_UAWrite(handle, buffer, bufferSize);
}

ZEV_D2XX_EXPORT FT_STATUS FT_EE_UASize(FT_HANDLE handle, DWORD* size)
{
    return Counted(UsbDevice::Call::EE_UASize).EE_UASize(handle, size);
}

#ifndef ZEV_EMULATOR_WITHOUT_GET_LATENCY_TIMER
// When this definition is left out, a lookup of the name in the library fails while the other
// entry points stay available.
ZEV_D2XX_EXPORT FT_STATUS FT_GetLatencyTimer(FT_HANDLE handle, UCHAR* latencyMs)
{
    return Counted(UsbDevice::Call::GetLatencyTimer).GetLatencyTimer(handle, latencyMs);
}
#endif

ZEV_D2XX_EXPORT FT_STATUS FT_SetLatencyTimer(FT_HANDLE handle, UCHAR latencyMs)
{
    return Counted(UsbDevice::Call::SetLatencyTimer).SetLatencyTimer(handle, latencyMs);
}

// Takes no handle, so the call is not tied to an open device.
ZEV_D2XX_EXPORT FT_STATUS FT_SetVIDPID(DWORD vendorId, DWORD productId)
{
    return Counted(UsbDevice::Call::SetVIDPID).SetVidPid(vendorId, productId);
}
