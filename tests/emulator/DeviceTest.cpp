/*
 * Checks the device side of the emulator: opening and listing, the EEPROM, unplugging, the receive
 * queue, timeouts and refused arguments. Most tests open the device through the fixture, which
 * leaves a handle with zero timeouts and a frozen clock, so bytes come in only when a test moves
 * emulated time. The timeout tests set longer timeouts and measure with the real steady clock,
 * because a waiting read lasts in real time. Handles belong to one opening, so tests that unplug
 * must open again before they read on.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "EmulatorFixture.h"

namespace {

// Room for the four strings of the EEPROM. FT_PROGRAM_DATA holds only pointers into it, so it has
// to live as long as the data is used.
struct EepromTexts
{
    char manufacturer[32];
    char manufacturerId[16];
    char description[64];
    char serial[16];
};

// Fills the buffers with 0x7F first, so they hold no zero byte and a string ends only where the
// call has ended it. The data must be cleared before the pointers are set, or the clearing would
// wipe them.
FT_STATUS ReadEeprom(EmulatorLibrary& emu, FT_HANDLE handle, FT_PROGRAM_DATA& data, EepromTexts& texts)
{
    std::memset(&texts, 0x7F, sizeof texts);
    std::memset(&data, 0, sizeof data);
    // The D2XX call expects Signature1 to be zero, which the memset has done, and Signature2 to be
    // all ones.
    data.Signature2 = 0xFFFFFFFF;
    data.Manufacturer = texts.manufacturer;
    data.ManufacturerId = texts.manufacturerId;
    data.Description = texts.description;
    data.SerialNumber = texts.serial;
    return emu.EE_Read(handle, &data);
}

TEST_F(EmulatorTest, EepromCarriesTheLoggerIdsDescriptionAndSerial)
{
    OpenDevice();
    FT_PROGRAM_DATA data;
    EepromTexts texts;
    ASSERT_EQ(ReadEeprom(emu, handle, data, texts), static_cast<FT_STATUS>(FT_OK));
    EXPECT_EQ(data.VendorId, 0x0403);
    EXPECT_EQ(data.ProductId, 0xED30);
    EXPECT_STREQ(texts.description, "MARVOLENTIS Logger");
    const std::string serial = texts.serial;
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix.
    EXPECT_EQ(serial.rfind("KQ-", 0), 0u) << serial;
    // A length below the array size means the closing zero lies inside the array.
    EXPECT_LT(serial.size(), sizeof texts.serial);
    EXPECT_GT(std::strlen(texts.manufacturer), 0u);
}

TEST_F(EmulatorTest, AForeignProductIdIsReportedByTheEeprom)
{
    emu.SetUsbIds(0x0403, 0x6015);
    OpenDevice();
    FT_PROGRAM_DATA data;
    EepromTexts texts;
    ASSERT_EQ(ReadEeprom(emu, handle, data, texts), static_cast<FT_STATUS>(FT_OK));
    EXPECT_EQ(data.VendorId, 0x0403);
    EXPECT_EQ(data.ProductId, 0x6015);
}

TEST_F(EmulatorTest, AnUnpluggedDeviceIsNotFound)
{
    emu.SetPlugged(0);
    FT_HANDLE h = nullptr;
    EXPECT_EQ(emu.Open(0, &h), static_cast<FT_STATUS>(FT_DEVICE_NOT_FOUND));
    // The open that failed is counted as a call too.
    EXPECT_EQ(emu.GetCallCount("FT_Open"), 1u);
}

TEST_F(EmulatorTest, OnlyDeviceZeroExistsAndItOpensOnce)
{
    FT_HANDLE h = nullptr;
    EXPECT_EQ(emu.Open(1, &h), static_cast<FT_STATUS>(FT_DEVICE_NOT_FOUND));
    OpenDevice();
    // The device exists but is already open, so the status differs from the one for index 1. After
    // Close it can be opened again.
    EXPECT_EQ(emu.Open(0, &h), static_cast<FT_STATUS>(FT_DEVICE_NOT_OPENED));
    EXPECT_EQ(emu.Close(handle), static_cast<FT_STATUS>(FT_OK));
    EXPECT_EQ(emu.Open(0, &h), static_cast<FT_STATUS>(FT_OK));
}

// By index, the first argument carries the index itself, so the first device
// is asked for with a null pointer.
TEST_F(EmulatorTest, ListingByIndexNamesTheFirstDeviceOnly)
{
    // One listing request and its outcome. The text buffer starts zeroed, so a refused index must
    // leave an empty string.
    struct Case
    {
        std::uintptr_t index;
        DWORD what;
        FT_STATUS status;
        const char* text;
    };
    const Case cases[] = {
        {0, FT_OPEN_BY_SERIAL_NUMBER, FT_OK, "KQ-00012345"},
        {0, FT_OPEN_BY_DESCRIPTION, FT_OK, "MARVOLENTIS Logger"},
        {1, FT_OPEN_BY_SERIAL_NUMBER, FT_DEVICE_NOT_FOUND, ""},
    };
    for (const Case& c : cases) {
        char text[64] = {};
        EXPECT_EQ(emu.ListDevices(reinterpret_cast<void*>(c.index), text, FT_LIST_BY_INDEX | c.what),
                  c.status)
            << c.index << " " << c.what;
        EXPECT_STREQ(text, c.text);
    }
    // In this mode the first argument really is a pointer, to the count. Starting from 99 shows
    // that the call has written the 1.
    DWORD devices = 99;
    ASSERT_EQ(emu.ListDevices(&devices, nullptr, FT_LIST_NUMBER_ONLY), static_cast<FT_STATUS>(FT_OK));
    EXPECT_EQ(devices, 1u);
}

TEST_F(EmulatorTest, UnpluggingFailsTheQueueStatusUntilReplugAndReopen)
{
    OpenDevice();
    DWORD waiting = 0;
    ASSERT_EQ(emu.GetQueueStatus(handle, &waiting), static_cast<FT_STATUS>(FT_OK));
    emu.SetPlugged(0);
    EXPECT_NE(emu.GetQueueStatus(handle, &waiting), static_cast<FT_STATUS>(FT_OK));
    DWORD got = 0;
    std::uint8_t buffer[24];
    EXPECT_NE(emu.Read(handle, buffer, sizeof buffer, &got), static_cast<FT_STATUS>(FT_OK));

    emu.SetPlugged(1);
    // The old handle died with the cable; closing it is harmless.
    EXPECT_NE(emu.GetQueueStatus(handle, &waiting), static_cast<FT_STATUS>(FT_OK));
    emu.Close(handle);
    // The new handle has to differ from the old one, as the checks below want one accepted and the
    // other refused while the device is open.
    FT_HANDLE again = nullptr;
    ASSERT_EQ(emu.Open(0, &again), static_cast<FT_STATUS>(FT_OK));
    EXPECT_EQ(emu.GetQueueStatus(again, &waiting), static_cast<FT_STATUS>(FT_OK));
    EXPECT_NE(emu.GetQueueStatus(handle, &waiting), static_cast<FT_STATUS>(FT_OK)) << "stale handle accepted";
}

TEST_F(EmulatorTest, TheLoggerKeepsItsModeAcrossAnUnplug)
{
    OpenDevice();
    StartAcquisition(12, 1000, 1);
    emu.SetPlugged(0);
    // Two whole intervals pass while the cable is out. The logger goes on acquiring, but their
    // frames must not turn up later.
    emu.AdvanceClock(2000);
    emu.SetPlugged(1);
    // The old handle is closed first, because OpenDevice overwrites the member.
    emu.Close(handle);
    OpenDevice();
    EXPECT_EQ(emu.GetLoggerMode(), 12);
    // Nothing sent while unplugged is waiting after the reopen.
    EXPECT_TRUE(Drain().empty());
    EXPECT_FALSE(Run(1100).GoodFramesOfSize(spectrumSize250).empty());
}

TEST_F(EmulatorTest, PurgeAndResetDiscardWhatIsWaiting)
{
    OpenDevice();
    // At 250 ms for each status frame, a second leaves several in the queue. With the clock frozen
    // again nothing can arrive between the purge and the count, so exactly zero is expected.
    emu.AdvanceClock(1000);
    DWORD waiting = 0;
    emu.GetQueueStatus(handle, &waiting);
    ASSERT_GT(waiting, 0u);
    EXPECT_EQ(emu.Purge(handle, FT_PURGE_RX), static_cast<FT_STATUS>(FT_OK));
    emu.GetQueueStatus(handle, &waiting);
    EXPECT_EQ(waiting, 0u);
    // Fills the queue anew, so that ResetDevice has something to discard.
    emu.AdvanceClock(1000);
    EXPECT_EQ(emu.ResetDevice(handle), static_cast<FT_STATUS>(FT_OK));
    emu.GetQueueStatus(handle, &waiting);
    EXPECT_EQ(waiting, 0u);
}

// A timeout is no error: the read returns FT_OK and a count of 0, which must replace the 99. The
// wait has to follow real time, as emulated time would never reach the 60 ms here.
TEST_F(EmulatorTest, AReadReturnsWhatThereIsWhenItsTimeoutExpires)
{
    OpenDevice();
    ASSERT_EQ(emu.SetTimeouts(handle, 60, 100), static_cast<FT_STATUS>(FT_OK));
    std::uint8_t buffer[24];
    DWORD got = 99;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(emu.Read(handle, buffer, sizeof buffer, &got), static_cast<FT_STATUS>(FT_OK));
    EXPECT_EQ(got, 0u); // the clock is frozen: nothing comes
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
}

TEST_F(EmulatorTest, AWaitingReadIsAnsweredWhenTheClockRuns)
{
    OpenDevice();
    ASSERT_EQ(emu.SetTimeouts(handle, 5000, 100), static_cast<FT_STATUS>(FT_OK));
    emu.SetClockRate(10.0);
    // 24 bytes are more than one status frame of 20, so the read has to wait for the second. That
    // takes 500 ms emulated, about 50 ms real at this rate.
    std::uint8_t buffer[24];
    DWORD got = 0;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(emu.Read(handle, buffer, sizeof buffer, &got), static_cast<FT_STATUS>(FT_OK));
    EXPECT_EQ(got, sizeof buffer);
    // Two status frames at 250 ms each, ten times faster: well before the timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
}

TEST_F(EmulatorTest, UnpluggingWakesAWaitingReadWithAnError)
{
    OpenDevice();
    ASSERT_EQ(emu.SetTimeouts(handle, 5000, 100), static_cast<FT_STATUS>(FT_OK));
    // The 50 ms give the read below time to start waiting before the cable is pulled.
    std::thread unplug([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        emu.SetPlugged(0);
    });
    std::uint8_t buffer[24];
    DWORD got = 0;
    const auto start = std::chrono::steady_clock::now();
    // EXPECT rather than ASSERT, so that a failure still reaches the join; destroying a thread
    // that was not joined ends the whole process. Returning within 2 seconds shows that the 5
    // second timeout did not end the read.
    EXPECT_EQ(emu.Read(handle, buffer, sizeof buffer, &got), static_cast<FT_STATUS>(FT_IO_ERROR));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
    unplug.join();
}

TEST_F(EmulatorTest, LatencyTimerIsKeptAndCallsAreCounted)
{
    OpenDevice();
    ASSERT_EQ(emu.SetLatencyTimer(handle, 2), static_cast<FT_STATUS>(FT_OK));
    UCHAR latency = 0;
    ASSERT_EQ(emu.GetLatencyTimer(handle, &latency), static_cast<FT_STATUS>(FT_OK));
    EXPECT_EQ(latency, 2);
    EXPECT_EQ(emu.GetCallCount("FT_SetLatencyTimer"), 1u);
    EXPECT_EQ(emu.GetCallCount("FT_Open"), 1u);
    // A null name asks for the total. The steering calls made by the fixture and by this test are
    // not part of it.
    EXPECT_EQ(emu.GetCallCount(nullptr), 4u); // open, timeouts, set and get latency
}

TEST_F(EmulatorTest, NullOutParametersAreRefused)
{
    OpenDevice();
    std::uint8_t buffer[4];
    EXPECT_EQ(emu.Read(handle, buffer, sizeof buffer, nullptr), static_cast<FT_STATUS>(FT_INVALID_PARAMETER));
    EXPECT_EQ(emu.Write(handle, buffer, sizeof buffer, nullptr),
              static_cast<FT_STATUS>(FT_INVALID_PARAMETER));
    EXPECT_EQ(emu.GetQueueStatus(handle, nullptr), static_cast<FT_STATUS>(FT_INVALID_PARAMETER));
    EXPECT_EQ(emu.EE_Read(handle, nullptr), static_cast<FT_STATUS>(FT_INVALID_PARAMETER));
    // The device is already open here, so the null pointer must be noticed before that: otherwise
    // the answer would be FT_DEVICE_NOT_OPENED.
    EXPECT_EQ(emu.Open(0, nullptr), static_cast<FT_STATUS>(FT_INVALID_PARAMETER));
}

} // namespace
