// A driver library that has every entry point the link requires and nothing
// more, and no device behind it: every open fails as "device not found".
// On request it has a foreign device instead, whose writes take a while and
// which notices being closed under a write.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

using Status = std::uint32_t;
using Word = std::uint32_t;

namespace {
constexpr Status kInvalidHandle = 1;
constexpr Status kDeviceNotFound = 2;
unsigned g_opens = 0;

std::atomic<bool> g_devicePresent{false};
std::atomic<std::uintptr_t> g_openHandle{0};
std::atomic<std::uintptr_t> g_lastHandle{0x5100};
std::atomic<int> g_writesInProgress{0};
std::atomic<unsigned> g_writesDone{0};
std::atomic<unsigned> g_closesUnderWrite{0};
// At most this many bytes leave per write (a driver whose write timeout
// expired); negative: no limit.
std::atomic<int> g_writeLimit{-1};
std::mutex g_writtenMutex;
std::vector<unsigned char> g_written;
} // namespace

STUB_EXPORT Status FT_Write(void* handle, void* buffer, Word count, Word* written)
{
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    if (value == 0 || value != g_openHandle) {
        return kInvalidHandle;
    }
    ++g_writesInProgress;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int limit = g_writeLimit;
    const Word taken = limit >= 0 && static_cast<Word>(limit) < count ? static_cast<Word>(limit) : count;
    {
        std::lock_guard lock(g_writtenMutex);
        const auto* bytes = static_cast<const unsigned char*>(buffer);
        g_written.insert(g_written.end(), bytes, bytes + taken);
    }
    --g_writesInProgress;
    ++g_writesDone;
    if (written != nullptr) {
        *written = taken;
    }
    return 0;
}
STUB_EXPORT Status FT_Read(void*, void*, Word, Word*)
{
    return kInvalidHandle;
}
STUB_EXPORT Status FT_Open(int, void** handle)
{
    __atomic_add_fetch(&g_opens, 1u, __ATOMIC_RELAXED);
    if (!g_devicePresent || g_openHandle != 0) {
        return kDeviceNotFound;
    }
    const std::uintptr_t value = ++g_lastHandle;
    g_openHandle = value;
    *handle = reinterpret_cast<void*>(value);
    return 0;
}
STUB_EXPORT Status FT_OpenEx(void*, Word, void**)
{
    return kDeviceNotFound;
}
STUB_EXPORT Status FT_ListDevices(void*, void*, Word)
{
    return kDeviceNotFound;
}
STUB_EXPORT Status FT_Close(void* handle)
{
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    if (value == 0 || value != g_openHandle) {
        return kInvalidHandle;
    }
    if (g_writesInProgress > 0) {
        ++g_closesUnderWrite;
    }
    g_openHandle = 0;
    return 0;
}
STUB_EXPORT Status FT_ResetDevice(void*)
{
    return kInvalidHandle;
}
STUB_EXPORT Status FT_Purge(void*, Word)
{
    return kInvalidHandle;
}
STUB_EXPORT Status FT_SetTimeouts(void*, Word, Word)
{
    return kInvalidHandle;
}
STUB_EXPORT Status FT_GetQueueStatus(void*, Word*)
{
    return kInvalidHandle;
}
STUB_EXPORT Status FT_SetBreakOn(void*)
{
    return kInvalidHandle;
}
STUB_EXPORT Status FT_SetBreakOff(void*)
{
    return kInvalidHandle;
}
STUB_EXPORT Status FT_GetStatus(void*, Word*, Word*, Word*)
{
    return kInvalidHandle;
}
STUB_EXPORT Status FT_SetEventNotification(void*, Word, void*)
{
    return kInvalidHandle;
}
STUB_EXPORT Status FT_EE_Read(void* handle, void* data)
{
    if (handle == nullptr || reinterpret_cast<std::uintptr_t>(handle) != g_openHandle) {
        return kInvalidHandle;
    }
    // Vendor and product id behind the two signatures and the version: a
    // device that is not the logger.
    const std::uint16_t ids[2] = {0x0404, 0x1234};
    std::memcpy(static_cast<unsigned char*>(data) + 12, ids, sizeof ids);
    return 0;
}
STUB_EXPORT Status FT_EE_Program(void*, void*)
{
    return kInvalidHandle;
}
STUB_EXPORT Status FT_EE_UARead(void*, unsigned char*, Word, Word*)
{
    return kInvalidHandle;
}
STUB_EXPORT Status FT_EE_UAWrite(void*, unsigned char*, Word)
{
    return kInvalidHandle;
}
STUB_EXPORT Status FT_EE_UASize(void*, Word*)
{
    return kInvalidHandle;
}
STUB_EXPORT Status FT_GetLatencyTimer(void*, unsigned char*)
{
    return kInvalidHandle;
}
STUB_EXPORT Status FT_SetLatencyTimer(void*, unsigned char)
{
    return kInvalidHandle;
}

// For the test: how often the link tried to open a device.
STUB_EXPORT unsigned StubOpenCount()
{
    return __atomic_load_n(&g_opens, __ATOMIC_RELAXED);
}

// A device taken away takes its open handle with it, so that the next test in
// the same process finds it closed.
STUB_EXPORT void StubSetDevicePresent(int present)
{
    g_devicePresent = present != 0;
    if (!g_devicePresent) {
        g_openHandle = 0;
    }
}

STUB_EXPORT unsigned StubWritesDone()
{
    return g_writesDone;
}

// How often the device was closed while a write on it was still going on.
STUB_EXPORT unsigned StubClosesUnderWrite()
{
    return g_closesUnderWrite;
}

// Limits every later write to `limit` bytes (negative: no limit) and forgets
// what was written so far.
STUB_EXPORT void StubSetWriteLimit(int limit)
{
    g_writeLimit = limit;
    std::lock_guard lock(g_writtenMutex);
    g_written.clear();
}

// Copies up to `size` of the bytes written since the last limit was set;
// returns how many there are.
STUB_EXPORT unsigned StubWrittenBytes(unsigned char* destination, unsigned size)
{
    std::lock_guard lock(g_writtenMutex);
    const std::size_t copied = std::min<std::size_t>(size, g_written.size());
    std::memcpy(destination, g_written.data(), copied);
    return static_cast<unsigned>(g_written.size());
}
