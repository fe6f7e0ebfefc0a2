#pragma once
#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "D2xxTypes.h"
#include "EmulatorClock.h"
#include "EmulatorSettings.h"
#include "LoggerBox.h"

// The USB interface chip with the logger box behind it, as the D2XX entry
// points see it: plugged or not, its ids and EEPROM texts, one open handle at
// a time, the driver's timeouts. One object for the process; every entry point
// and steering function takes its lock.
class UsbDevice
{
public:
    enum class Call
    {
        Write,
        Read,
        Open,
        OpenEx,
        ListDevices,
        Close,
        ResetDevice,
        Purge,
        SetTimeouts,
        GetQueueStatus,
        SetBreakOn,
        SetBreakOff,
        GetStatus,
        SetEventNotification,
        EE_Read,
        EE_Program,
        EE_UARead,
        EE_UAWrite,
        EE_UASize,
        GetLatencyTimer,
        SetLatencyTimer,
        SetVIDPID,
        Count
    };
    static const char* CallName(Call call);

    static UsbDevice& Instance();

    void Count(Call call);

    FT_STATUS Open(int deviceNumber, FT_HANDLE* handle);
    FT_STATUS OpenEx(void* arg, DWORD flags, FT_HANDLE* handle);
    FT_STATUS ListDevices(void* arg1, void* arg2, DWORD flags);
    FT_STATUS Close(FT_HANDLE handle);
    FT_STATUS Write(FT_HANDLE handle, const void* buffer, DWORD count, DWORD* written);
    FT_STATUS Read(FT_HANDLE handle, void* buffer, DWORD count, DWORD* got);
    FT_STATUS GetQueueStatus(FT_HANDLE handle, DWORD* waiting);
    FT_STATUS GetStatus(FT_HANDLE handle, DWORD* rx, DWORD* tx, DWORD* events);
    FT_STATUS Purge(FT_HANDLE handle, ULONG mask);
    FT_STATUS ResetDevice(FT_HANDLE handle);
    FT_STATUS SetTimeouts(FT_HANDLE handle, ULONG readMs, ULONG writeMs);
    FT_STATUS SetLatencyTimer(FT_HANDLE handle, UCHAR ms);
    FT_STATUS GetLatencyTimer(FT_HANDLE handle, UCHAR* ms);
    // Break, event notification: accepted on an open handle, no effect.
    FT_STATUS Accept(FT_HANDLE handle);
    FT_STATUS EE_Read(FT_HANDLE handle, PFT_PROGRAM_DATA data);
    FT_STATUS EE_Program(FT_HANDLE handle, PFT_PROGRAM_DATA data);
    FT_STATUS EE_UARead(FT_HANDLE handle, UCHAR* buffer, DWORD size, DWORD* got);
    FT_STATUS EE_UAWrite(FT_HANDLE handle, const UCHAR* buffer, DWORD size);
    FT_STATUS EE_UASize(FT_HANDLE handle, DWORD* size);
    FT_STATUS SetVidPid(DWORD vendorId, DWORD productId);

    // Steering.
    void Reset();
    void SetPlugged(bool plugged);
    void SetUsbIds(std::uint16_t vendorId, std::uint16_t productId);
    void SetClockRate(double rate);
    void AdvanceClock(double ms);
    std::uint32_t CallCount(const char* name);
    void GetSetVidPid(std::uint32_t* vendorId, std::uint32_t* productId);
    // Runs `action` on the logger under the lock, at the current time, and
    // wakes a waiting reader, since the schedule may have changed.
    template <typename Action> auto WithLogger(Action action)
    {
        std::lock_guard<std::mutex> lock(mutex);
        const double now = clock.Now();
        logger.AdvanceTo(now, IsOpen());
        changed.notify_all();
        return action(logger, now);
    }

private:
    UsbDevice();
    bool IsOpen() const { return plugged && open; }
    // FT_OK for the open handle; otherwise why not.
    FT_STATUS Check(FT_HANDLE handle) const;
    FT_STATUS OpenLocked(FT_HANDLE* handle);
    void Catch();
    void ResetLocked();

    std::mutex mutex;
    std::condition_variable changed;
    EmulatorClock clock;
    EmulatorSettings settings;
    LoggerBox logger;

    bool plugged = true;
    bool open = false;
    std::uintptr_t handleValue = 0;
    std::uintptr_t lastHandle = 0;
    std::uint16_t vendorId = 0x0403;
    std::uint16_t productId = 0xED30;
    std::string manufacturer;
    std::string manufacturerId;
    std::string description;
    std::string serialNumber;
    std::array<UCHAR, 64> userArea{};
    ULONG readTimeoutMs = 300;
    ULONG writeTimeoutMs = 300;
    UCHAR latencyMs = 16;
    std::uint32_t setVendorId = 0;
    std::uint32_t setProductId = 0;
    std::array<std::uint32_t, static_cast<std::size_t>(Call::Count)> calls{};
};
