// The device monitor: its checks, their texts, and which devices it accepts.
#include "LinkFixture.h"

#include <cstdio>

#include "app/ZEV.h"
#include "link/LinkGlobals.h"
#include "platform/WorkerThread.h"

namespace {

using MonitorTest = LinkTest;

// Thirteen texts cover one full cycle: one from Init, one unchanged from the first check, nine
// with growing dots, and two after the restart. Check 2 shows one dot, check 10 shows nine and
// check 11 shows one again.
TEST_F(MonitorTest, WithoutDeviceTheCheckTextsCycleTheirDots)
{
    InstallEmulator();
    // Unplugged before Init, so that even the first check finds no device.
    emu.SetPlugged(0);
    ASSERT_TRUE(usb.Init());
    ASSERT_TRUE(WaitFor([&] { return statusBar.Texts(1).size() >= 13; }));

    const auto texts = statusBar.Texts(1);
    // Init's own text, then one per check: the first check leaves it as it
    // is, the next nine add a dot each, and the eleventh starts at one again.
    std::vector<std::string> expected{"Checking USB status.", "Checking USB status."};
    for (int dots = 1; dots <= 9; ++dots) {
        expected.push_back("Checking USB Link " + std::string(static_cast<std::size_t>(dots), '.'));
    }
    expected.push_back("Checking USB Link .");
    expected.push_back("Checking USB Link ..");
    // The monitor keeps adding texts, so only the first 13 of the copy are compared.
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 13), expected);

    EXPECT_EQ(statusBar.Last(2), "Not hardware detected.");
    EXPECT_FALSE(theApp.link.linkConnected);
    EXPECT_FALSE(theApp.link.hardwareDetected);
    EXPECT_GT(window.statusTickResets, 0);
    // No connection was ever made and the sonde is off: nothing to switch off.
    EXPECT_EQ(window.powerPresses, 0);
    EXPECT_EQ(emu.GetCommandCount(), 0u);
}

// The powered flag is set by hand after SetUp cleared it and before the monitor starts. The press
// may repeat with later checks, so the test asks for at least one.
TEST_F(MonitorTest, SondeMarkedPoweredWithoutConnectionPressesThePowerButton)
{
    InstallEmulator();
    emu.SetPlugged(0);
    theApp.link.sondePowered = true;
    ASSERT_TRUE(usb.Init());
    EXPECT_TRUE(WaitFor([&] { return window.powerPresses > 0; }));
}

// ConnectLink has waited for the first monitor to end, so the thread pointer and the call counts
// are steady when they are noted. A second Init must return true and change none of them.
TEST_F(MonitorTest, SecondInitLeavesTheConnectedLinkAlone)
{
    InstallEmulator();
    ConnectLink();
    const std::shared_ptr<WorkerThread> monitor = theApp.threads.pMonitorThread;
    const std::uint32_t opens = emu.GetCallCount("FT_Open");
    const std::uint32_t closes = emu.GetCallCount("FT_Close");

    EXPECT_TRUE(usb.Init());
    // A second monitor would close the receiver's handle at its first check.
    const std::size_t decoded = decoder.Count();
    // Four more frames at 250 ms each span many 10 ms monitor periods, enough for an unwanted
    // second monitor to show itself in the counts.
    ASSERT_TRUE(WaitFor([&] { return decoder.Count() >= decoded + 4; }));
    EXPECT_EQ(emu.GetCallCount("FT_Open"), opens);
    EXPECT_EQ(emu.GetCallCount("FT_Close"), closes);
    EXPECT_EQ(std::shared_ptr<WorkerThread>(theApp.threads.pMonitorThread), monitor);
    EXPECT_TRUE(theApp.link.linkConnected);
    EXPECT_EQ(boxes.Count(), 0u);
}

struct UsbIds
{
    std::uint16_t vendor;
    std::uint16_t product;
};

class ForeignDeviceTest : public LinkTest, public testing::WithParamInterface<UsbIds>
{
};

// Waiting for five dots lets several checks pass, so the device must be refused repeatedly and not
// just at the first look.
TEST_P(ForeignDeviceTest, IsUnknownAndNeverConnected)
{
    InstallEmulator();
    emu.SetUsbIds(GetParam().vendor, GetParam().product);
    ASSERT_TRUE(usb.Init());
    ASSERT_TRUE(WaitFor([&] { return g_linkChecks.checkDots >= 5; }));
    EXPECT_EQ(statusBar.Last(1), "USB unknown");
    EXPECT_EQ(statusBar.Last(2), "Not hardware detected.");
    EXPECT_FALSE(theApp.link.linkConnected);
    EXPECT_EQ(emu.GetCommandCount(), 0u);
}

// Each pair fails in its own way: the right vendor with another product, another vendor with an
// accepted product, and a zero vendor with an accepted product. Both ids have to match.
INSTANTIATE_TEST_SUITE_P(Ids, ForeignDeviceTest,
                         testing::Values(UsbIds{0x0403, 0x6015}, UsbIds{0x0404, 0xED30},
                                         UsbIds{0x0000, 0x6001}));

// The parameter is the product id; the vendor stays 0x0403.
class LoggerDeviceTest : public LinkTest, public testing::WithParamInterface<std::uint16_t>
{
};

// The serial number is a row of zeros before Init and the emulator's own after connecting. The
// wait asks for the text as well as the flag, because the text comes later.
TEST_P(LoggerDeviceTest, ConnectsAndTakesTheSerialNumber)
{
    InstallEmulator();
    emu.SetUsbIds(0x0403, GetParam());
    EXPECT_EQ(usb.GetSerialNumber(), "KQ-00000000");
    ASSERT_TRUE(usb.Init());
    EXPECT_TRUE(
        WaitFor([&] { return theApp.link.linkConnected && statusBar.Last(1) == "USB link connected"; }));
    EXPECT_EQ(usb.GetSerialNumber(), "KQ-00012345");
}

INSTANTIATE_TEST_SUITE_P(ProductIds, LoggerDeviceTest, testing::Values(0xED30, 0x6001),
                         [](const testing::TestParamInfo<std::uint16_t>& info) {
                             // Four hex digits and the terminator need five bytes, and a 16-bit id
                             // has no more digits than that. The id 0x6001 gives the test name
                             // suffix 6001 in place of a bare index.
                             char name[8];
                             std::snprintf(name, sizeof name, "%04X", info.param);
                             return std::string(name);
                         });

} // namespace
