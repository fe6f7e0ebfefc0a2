// A driver library that has every entry point the link requires and nothing
// more, and no device behind it: every open fails as "device not found".
#include <cstdint>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

using Status = std::uint32_t;
using Word = std::uint32_t;

namespace {
constexpr Status kInvalidHandle = 1;
constexpr Status kDeviceNotFound = 2;
unsigned g_opens = 0;
} // namespace

STUB_EXPORT Status FT_Write(void*, void*, Word, Word*)
{
    return kInvalidHandle;
}
STUB_EXPORT Status FT_Read(void*, void*, Word, Word*)
{
    return kInvalidHandle;
}
STUB_EXPORT Status FT_Open(int, void**)
{
    __atomic_add_fetch(&g_opens, 1u, __ATOMIC_RELAXED);
    return kDeviceNotFound;
}
STUB_EXPORT Status FT_OpenEx(void*, Word, void**)
{
    return kDeviceNotFound;
}
STUB_EXPORT Status FT_ListDevices(void*, void*, Word)
{
    return kDeviceNotFound;
}
STUB_EXPORT Status FT_Close(void*)
{
    return kInvalidHandle;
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
STUB_EXPORT Status FT_EE_Read(void*, void*)
{
    return kInvalidHandle;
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
