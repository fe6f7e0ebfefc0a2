#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>

#include "EmulatorFixture.h"

namespace {

// The 21 entry points the program resolves, in its order.
const char* const entryPoints[] = {
    "FT_Write",
    "FT_Read",
    "FT_Open",
    "FT_OpenEx",
    "FT_ListDevices",
    "FT_Close",
    "FT_ResetDevice",
    "FT_Purge",
    "FT_SetTimeouts",
    "FT_GetQueueStatus",
    "FT_SetBreakOn",
    "FT_SetBreakOff",
    "FT_GetStatus",
    "FT_SetEventNotification",
    "FT_EE_Read",
    "FT_EE_Program",
    "FT_EE_UARead",
    "FT_EE_UAWrite",
    "FT_EE_UASize",
    "FT_GetLatencyTimer",
    "FT_SetLatencyTimer",
};

TEST(LibraryExports, TheLibraryExportsAllTwentyOneEntryPointsAndSetVidPid)
{
    void* module = EmulatorLibrary::Get().module;
    for (const char* name : entryPoints) {
        EXPECT_NE(dlsym(module, name), nullptr) << name;
    }
    EXPECT_NE(dlsym(module, "FT_SetVIDPID"), nullptr);
}

TEST(LibraryExports, TheVariantLacksExactlyOneEntryPoint)
{
    void* variant = dlopen(ZEV_EMULATOR_MISSING_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(variant, nullptr) << dlerror();
    std::vector<std::string> missing;
    for (const char* name : entryPoints) {
        if (dlsym(variant, name) == nullptr) {
            missing.emplace_back(name);
        }
    }
    EXPECT_EQ(missing, std::vector<std::string>{"FT_GetLatencyTimer"});
    // Its own state is apart from the full library's: a loader that refuses
    // it can show that no device call was made.
    auto callCount = reinterpret_cast<decltype(&EmuGetCallCount)>(dlsym(variant, "EmuGetCallCount"));
    ASSERT_NE(callCount, nullptr);
    EXPECT_EQ(callCount(nullptr), 0u);
    // Left loaded: the library keeps its device for the life of the process.
}

TEST(LibraryExports, OnlyEntryPointsAndSteeringFunctionsAreExported)
{
    // A helper of ours must not be found by name from outside.
    EXPECT_EQ(dlsym(EmulatorLibrary::Get().module, "_ZN9UsbDevice8InstanceEv"), nullptr);
}

TEST_F(EmulatorTest, SetVidPidIsRecordedAndCounted)
{
    std::uint32_t vendor = 1, product = 1;
    emu.GetSetVidPid(&vendor, &product);
    EXPECT_EQ(vendor, 0u);
    EXPECT_EQ(product, 0u);
    EXPECT_EQ(emu.SetVIDPID(0x0403, 0xED30), static_cast<FT_STATUS>(FT_OK));
    emu.GetSetVidPid(&vendor, &product);
    EXPECT_EQ(vendor, 0x0403u);
    EXPECT_EQ(product, 0xED30u);
    EXPECT_EQ(emu.GetCallCount("FT_SetVIDPID"), 1u);
}

} // namespace
