#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "EmulatorLibrary.h"
#include "StreamParser.h"

// Record sizes (record plus its sum) of the three frame kinds.
constexpr std::size_t statusSize = 20;
constexpr std::size_t depthSize = 16;
constexpr std::size_t spectrumSize250 = 539;
constexpr std::size_t spectrumSize500 = 1051;

// Each test starts from a reset emulator whose clock is frozen: time moves
// only when the test advances it, so frame counts are exact.
class EmulatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        emu.Reset();
        emu.SetClockRate(0.0);
    }
    void TearDown() override { emu.Reset(); }

    void OpenDevice()
    {
        ASSERT_EQ(emu.Open(0, &handle), static_cast<FT_STATUS>(FT_OK));
        ASSERT_EQ(emu.SetTimeouts(handle, 0, 0), static_cast<FT_STATUS>(FT_OK));
    }

    void Send(const std::vector<std::uint8_t>& bytes)
    {
        DWORD written = 0;
        ASSERT_EQ(emu.Write(handle, const_cast<std::uint8_t*>(bytes.data()), static_cast<DWORD>(bytes.size()),
                            &written),
                  static_cast<FT_STATUS>(FT_OK));
        ASSERT_EQ(written, bytes.size());
    }

    std::vector<std::uint8_t> Drain()
    {
        DWORD waiting = 0;
        EXPECT_EQ(emu.GetQueueStatus(handle, &waiting), static_cast<FT_STATUS>(FT_OK));
        std::vector<std::uint8_t> bytes(waiting);
        DWORD got = 0;
        if (waiting > 0) {
            EXPECT_EQ(emu.Read(handle, bytes.data(), waiting, &got), static_cast<FT_STATUS>(FT_OK));
        }
        bytes.resize(got);
        return bytes;
    }

    // Advances the clock and parses everything sent meanwhile.
    ParsedStream Run(double ms)
    {
        emu.AdvanceClock(ms);
        return ParseStream(Drain());
    }

    // Settings a host sends before it powers the sonde: encoder at 80 counts
    // per cm, 90 V; then command 0x08 in the given mode.
    void StartAcquisition(std::uint8_t mode, std::uint16_t interval, std::uint8_t traceLength)
    {
        Send(Command({0x01, 0x00, 0xDC, 0x05, 0x00, 0x50, 90}));
        Send(Command({0x08, mode, static_cast<std::uint8_t>(interval & 0xFF),
                      static_cast<std::uint8_t>(interval >> 8), 90, 20, 30, 0, 0, 0, 0x55, 0x14, 40,
                      traceLength}));
        Drain();
    }

    EmulatorLibrary& emu = EmulatorLibrary::Get();
    FT_HANDLE handle = nullptr;
};
