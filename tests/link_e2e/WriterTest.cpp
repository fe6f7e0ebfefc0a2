// Commands from the window thread reach the logger whole and in order through
// the writer threads; driver errors go to the error log.
#include "LinkFixture.h"

#include <dlfcn.h>
#include <fstream>
#include <sstream>

#include "app/ZEV.h"
#include "link/LinkGlobals.h"
#include "settings/SettingsGlobals.h"

namespace {

using WriterTest = LinkTest;

// The queue has to keep the order of four sends made back to back, with nothing lost, merged or
// cut, although the writing happens on other threads.
TEST_F(WriterTest, CommandsSentTogetherReachTheLoggerWholeAndInOrder)
{
    InstallEmulator();
    ConnectLink();
    // Connecting sends a 0x01 of its own. It must have arrived and the queue be empty before the
    // log is cleared, or it could still land among the commands under test.
    ASSERT_TRUE(WaitFor([&] { return emu.CountCommands(0x01) >= 1 && !usb.CommandPending(); }));
    emu.ClearCommandLog();
    // Cleared here so that the true expected below comes from a write made after this point.
    theApp.link.commandSent = false;

    UpdateParams([&](AcquisitionParams& block) { block.upGain = 7; });
    usb.SendCmd3();
    usb.SendCmd10();
    usb.SendCmd3();
    usb.SendCmd9();
    ASSERT_TRUE(WaitFor([&] { return !usb.CommandPending(); }));
    EXPECT_EQ(theApp.link.txLength, 0);
    EXPECT_TRUE(theApp.link.commandSent);

    // The status decoder may resend command 0x01 meanwhile; the rest is ours.
    std::vector<std::vector<std::uint8_t>> ours;
    for (const auto& command : emu.Commands()) {
        EXPECT_EQ(command.sumGood, 1);
        if (command.bytes[0] != 0x01) {
            ours.emplace_back(command.bytes, command.bytes + command.length);
        }
    }
    // Stops the test here if the count is wrong, as the lines below index up to ours[3].
    ASSERT_EQ(ours.size(), 4u);
    const SentCommands sent = SnapshotLastSent();
    EXPECT_EQ(ours[0], (std::vector<std::uint8_t>(sent.pCmd3Buffer.begin(), sent.pCmd3Buffer.end())));
    EXPECT_EQ(ours[1], (std::vector<std::uint8_t>(sent.pCmd10Buffer.begin(), sent.pCmd10Buffer.end())));
    // SnapshotLastSent gives one command 3 buffer for two sends. The parameters did not change
    // between them, so both must equal it.
    EXPECT_EQ(ours[2], ours[0]);
    EXPECT_EQ(ours[3], (std::vector<std::uint8_t>(sent.pCmd9Buffer.begin(), sent.pCmd9Buffer.end())));
    // The second byte of command 3 carries the upGain set before sending.
    EXPECT_EQ(ours[0][1], 7);
}

TEST_F(WriterTest, CommandThatCannotBeWrittenIsLoggedAndDropped)
{
    InstallEmulator();
    // Unplugged before Init, so the link finds no device to open and the write has no valid
    // handle.
    emu.SetPlugged(0);
    g_settings.errorTracing = true;
    ASSERT_TRUE(usb.Init());
    usb.SendCmd3();
    // The queue must empty although the write fails: the command is not kept for another try.
    ASSERT_TRUE(WaitFor([&] { return !usb.CommandPending(); }));
    g_settings.errorTracing = false;

    std::ifstream log(folder + "error_ZEV.log");
    std::stringstream text;
    text << log.rdbuf();
    // No device open: the driver refuses the handle.
    EXPECT_NE(text.str().find("Invalid handle=err5570"), std::string::npos) << text.str();
}

TEST_F(WriterTest, DeviceIsNeverClosedUnderAWrite)
{
    // A foreign device: the monitor closes and opens it again at every check,
    // while the window thread keeps sending and each write takes a while.
    InstallDriver(ZEV_STUB_LIBRARY);
    // A library already loaded from the same file is not loaded twice, so these functions see the
    // same counters as the link's own driver calls.
    void* stub = ::dlopen((folder + "libftd2xx.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(stub, nullptr);
    auto setPresent = reinterpret_cast<void (*)(int)>(::dlsym(stub, "StubSetDevicePresent"));
    auto writesDone = reinterpret_cast<unsigned (*)()>(::dlsym(stub, "StubWritesDone"));
    auto closesUnderWrite = reinterpret_cast<unsigned (*)()>(::dlsym(stub, "StubClosesUnderWrite"));
    ASSERT_TRUE(setPresent && writesDone && closesUnderWrite);
    setPresent(1);
    // The stub never resets its write count, so the test measures from here.
    const unsigned before = writesDone();

    ASSERT_TRUE(usb.Init());
    EXPECT_TRUE(WaitFor([&] {
        if (!usb.CommandPending()) {
            usb.SendCmd3();
        }
        // Each stub write sleeps 20 ms, so 20 of them give the monitor about 400 ms of writing to
        // collide with.
        return writesDone() >= before + 20;
    }));
    // The link stops before the device is taken away: setPresent(0) zeroes the open handle, and a
    // close after that is refused without being counted.
    StopLink();
    setPresent(0);
    EXPECT_EQ(closesUnderWrite(), 0u);
}

// The stub driver with its device opened by hand, no monitor: whatever the
// writers write goes through the one open handle.
class ShortWriteTest : public LinkTest
{
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        InstallDriver(ZEV_STUB_LIBRARY);
        stub = ::dlopen((folder + "libftd2xx.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(stub, nullptr);
        setPresent = reinterpret_cast<void (*)(int)>(::dlsym(stub, "StubSetDevicePresent"));
        setWriteLimit = reinterpret_cast<void (*)(int)>(::dlsym(stub, "StubSetWriteLimit"));
        writtenBytes =
            reinterpret_cast<unsigned (*)(unsigned char*, unsigned)>(::dlsym(stub, "StubWrittenBytes"));
        ASSERT_TRUE(setPresent && setWriteLimit && writtenBytes);
        // Going absent first drops a handle left open earlier; FT_Open refuses while one is open.
        setPresent(0);
        setPresent(1);
        ASSERT_TRUE(usb.LoadDriver());
        ASSERT_EQ(usb.Open(0), 0);
        theApp.link.usbAvailable = true;
    }
    // Runs even when SetUp stopped at a failed assertion, hence the null checks.
    void TearDown() override
    {
        if (setWriteLimit != nullptr) {
            setWriteLimit(-1);
        }
        usb.Close();
        if (setPresent != nullptr) {
            setPresent(0);
        }
        LinkTest::TearDown();
    }
    std::vector<std::uint8_t> Written() const
    {
        std::vector<std::uint8_t> bytes(256);
        // The stub returns how many bytes it holds, not how many it copied: 300 held would give
        // 256 here, 9 give 9.
        bytes.resize(std::min<std::size_t>(writtenBytes(bytes.data(), 256), 256));
        return bytes;
    }

    void* stub = nullptr;
    void (*setPresent)(int) = nullptr;
    void (*setWriteLimit)(int) = nullptr;
    unsigned (*writtenBytes)(unsigned char*, unsigned) = nullptr;
};

TEST_F(ShortWriteTest, CommandCutByTheDriverIsFinishedBeforeTheNextOneStarts)
{
    const std::vector<std::uint8_t> first{0x0A, 0x14, 0x05, 0x01, 0x24};
    const std::vector<std::uint8_t> second{0x03, 0x07, 0x02, 0x0C};
    // Queued by hand and written on this thread, so that no writer thread
    // outlives the test.
    usb.Queue().Push(first);
    usb.Queue().Push(second);
    // Also forgets the bytes written so far, so it has to come before the write.
    setWriteLimit(2);
    usb.WritePendingCommands(
        [&](std::span<const std::uint8_t> command) { return usb.WriteCommand(command); });

    // With two bytes a write, the first command leaves as 2 + 2 + 1 and the second as 2 + 2: nine
    // bytes, with no byte of the second before the first is complete.
    std::vector<std::uint8_t> expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(Written(), expected);
    EXPECT_FALSE(usb.CommandPending());
}

TEST_F(ShortWriteTest, DriverThatTakesNothingFailsTheCommandInsteadOfReportingItSent)
{
    g_settings.errorTracing = true;
    // The stub now returns status 0 with zero bytes taken, so the status alone cannot show the
    // failure.
    setWriteLimit(0);
    usb.Queue().Push(std::vector<std::uint8_t>{0x03, 0x07, 0x02, 0x0C});
    usb.WritePendingCommands(
        [&](std::span<const std::uint8_t> command) { return usb.WriteCommand(command); });
    g_settings.errorTracing = false;

    EXPECT_FALSE(usb.CommandPending());
    std::ifstream log(folder + "error_ZEV.log");
    std::stringstream text;
    text << log.rdbuf();
    // The text is that of status 4, though the driver itself returned 0.
    EXPECT_NE(text.str().find("IO Error=err5570"), std::string::npos) << text.str();
}

// The log tests above search for the texts of status 1 and 4, followed by "=err5570".
TEST(ReportError, TextsOfTheDriverStatusCodes)
{
    const struct
    {
        int status;
        const char* text;
    } cases[] = {
        {1, "Invalid handle"},
        {2, "Device not found:"},
        {3, "Device not opened"},
        {4, "IO Error"},
        {5, "Insufficient ressources"},
        {6, "invalid parameter send"},
        {7, ""},
        {8, "New Time mode"},
        {20, "CheckHeaderUSBTrame recept"},
        {99, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CUSB::ErrorText(c.status), c.text) << c.status;
    }
}

} // namespace
