// Loading the driver library from the program folder and resolving its
// entry points.
#include "LinkFixture.h"

#include <dlfcn.h>

#include "app/ZEV.h"
#include "link/D2xxLibrary.h"
#include "link/LinkGlobals.h"
#include "platform/WorkerThread.h"

namespace {

using LoaderTest = LinkTest;

// The program folder is still empty here, so Init must fail at the loading step, with one message
// box and no monitor thread.
TEST_F(LoaderTest, WithoutLibraryTheLinkSaysSoAndStartsNothing)
{
    // dlopen finds a library loaded earlier in the process by its name alone.
    if (void* loaded = ::dlopen(D2xxLibrary::kFileName, RTLD_NOW | RTLD_NOLOAD); loaded != nullptr) {
        ::dlclose(loaded);
        // Skipping depends on which tests ran earlier in the same process: once one has loaded a
        // driver, this case cannot be produced. The probe's own reference is given back first.
        GTEST_SKIP() << "a driver library is already loaded in this process";
    }
    EXPECT_FALSE(usb.Init());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "USB driver not installed.");
    EXPECT_EQ(statusBar.Last(1), "USB not installed.");
    EXPECT_FALSE(theApp.link.usbAvailable);
    EXPECT_EQ(std::shared_ptr<WorkerThread>(theApp.threads.pMonitorThread), nullptr);
}

// The library is opened through the steering functions first, so that its call counter can be read
// after Init has refused it.
TEST_F(LoaderTest, LibraryLackingOneEntryPointIsRefusedBeforeAnyDeviceCall)
{
    InstallDriver(ZEV_EMULATOR_MISSING_LIBRARY);
    EmulatorSteering missing;
    ASSERT_TRUE(missing.Open(folder + "libftd2xx.so"));
    // Starts the call counter afresh, so the zero expected further down speaks for this Init
    // alone.
    missing.Reset();

    EXPECT_FALSE(usb.Init());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text,
              "Error: Can't Find FT_GetLatencyTimer \n Install the last version USB FTDI driver");
    EXPECT_EQ(statusBar.Last(1), "USB not installed.");
    EXPECT_FALSE(theApp.link.usbAvailable);
    EXPECT_FALSE(usb.Driver().Loaded());
    EXPECT_EQ(std::shared_ptr<WorkerThread>(theApp.threads.pMonitorThread), nullptr);
    // Not even the optional id call: a refused library is not used at all.
    EXPECT_EQ(missing.GetCallCount(nullptr), 0u);

    // Commands sent without a driver are dropped, not left pending.
    usb.SendCmd3();
    EXPECT_FALSE(usb.CommandPending());
}

// The texts are compared exactly because the layout differs: FT_Write and FT_Read have a line
// break after "Error:", while the other two cases continue on the same line.
TEST(MissingEntryPointMessage, NamesTheEntryPointInItsLayout)
{
    const struct
    {
        const char* name;
        const char* text;
    } cases[] = {
        {"FT_Write", "Error:\n Can't Find FT_Write \n Install the last version USB FTDI driver"},
        {"FT_Read", "Error:\n Can't Find FT_Read \n Install the last version USB FTDI driver"},
        {"FT_Open", "Error: Can't Find FT_Open \n Install the last version USB FTDI driver"},
        {"FT_SetLatencyTimer",
         "Error: Can't Find FT_SetLatencyTimer \n Install the last version USB FTDI driver"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MissingEntryPointMessage(c.name), c.text) << c.name;
    }
}

// Compares by index, so two swapped names fail even though the set of names is unchanged.
TEST(D2xxLibrary, ResolvesTheEntryPointsInTheDriversOrder)
{
    const char* expected[] = {"FT_Write",          "FT_Read",
                              "FT_Open",           "FT_OpenEx",
                              "FT_ListDevices",    "FT_Close",
                              "FT_ResetDevice",    "FT_Purge",
                              "FT_SetTimeouts",    "FT_GetQueueStatus",
                              "FT_SetBreakOn",     "FT_SetBreakOff",
                              "FT_GetStatus",      "FT_SetEventNotification",
                              "FT_EE_Read",        "FT_EE_Program",
                              "FT_EE_UARead",      "FT_EE_UAWrite",
                              "FT_EE_UASize",      "FT_GetLatencyTimer",
                              "FT_SetLatencyTimer"};
    // Keeps the loop inside the array: adding or removing an entry point without updating this
    // list stops the build.
    static_assert(std::size(expected) == D2xxLibrary::kEntryPointCount);
    for (int i = 0; i < D2xxLibrary::kEntryPointCount; ++i) {
        EXPECT_STREQ(D2xxLibrary::EntryPointName(i), expected[i]) << i;
    }
}

TEST_F(LoaderTest, LibraryWithTheIdCallIsGivenOurIds)
{
    InstallEmulator();
    ASSERT_TRUE(usb.Init());
    std::uint32_t vendor = 0;
    std::uint32_t product = 0;
    // Read straight after Init, so the ids must have been handed over by the time it returns.
    emu.GetSetVidPid(&vendor, &product);
    EXPECT_EQ(vendor, 0x0403u);
    EXPECT_EQ(product, 0xED30u);
    EXPECT_TRUE(theApp.link.usbAvailable);
    // Looks at the first text, not the last, because the monitor is already running and may have
    // written more.
    EXPECT_EQ(statusBar.Texts(1).front(), "Checking USB status.");
    EXPECT_EQ(boxes.Count(), 0u);
}

// Covers a driver that lacks only the optional id call: Init must succeed, and the monitor must go
// on checking without finding a device.
TEST_F(LoaderTest, LibraryWithoutTheIdCallIsAcceptedAndChecked)
{
    InstallDriver(ZEV_STUB_LIBRARY);
    // Opening the same file gives the library the link will load, so the counter read here also
    // counts the link's calls.
    void* stub = ::dlopen((folder + "libftd2xx.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(stub, nullptr);
    // Confirms the premise; if the stub had this function, the test would prove nothing about its
    // absence.
    ASSERT_EQ(::dlsym(stub, "FT_SetVIDPID"), nullptr);
    auto opens = reinterpret_cast<unsigned (*)()>(::dlsym(stub, "StubOpenCount"));
    ASSERT_NE(opens, nullptr);
    // The counter may already hold opens from earlier use of the library, so only the growth
    // counts: starting from 4, the wait below needs at least 7.
    const unsigned before = opens();

    ASSERT_TRUE(usb.Init());
    EXPECT_TRUE(theApp.link.usbAvailable);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_TRUE(
        WaitFor([&] { return opens() >= before + 3 && statusBar.Shown(2, "Not hardware detected."); }));
    EXPECT_FALSE(theApp.link.linkConnected);
}

} // namespace
