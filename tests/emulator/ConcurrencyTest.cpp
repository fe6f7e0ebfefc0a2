#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "EmulatorFixture.h"

namespace {

// The program reads on one thread, writes commands from short-lived writer
// threads and a test steers the emulator from a third: the stream must stay
// whole and every command must be logged.
TEST_F(EmulatorTest, ConcurrentReadsWritesAndSteeringKeepTheStreamWhole)
{
    OpenDevice();
    ASSERT_EQ(emu.SetTimeouts(handle, 5, 5), static_cast<FT_STATUS>(FT_OK));
    emu.SetClockRate(40.0);
    std::atomic<bool> done{false};
    std::vector<std::uint8_t> received;

    std::thread reader([&] {
        std::uint8_t buffer[24];
        while (!done) {
            DWORD waiting = 0;
            if (emu.GetQueueStatus(handle, &waiting) != FT_OK) {
                break;
            }
            DWORD got = 0;
            if (emu.Read(handle, buffer, sizeof buffer, &got) == FT_OK) {
                received.insert(received.end(), buffer, buffer + got);
            }
        }
    });
    const int commands = 40;
    std::thread writer([&] {
        for (int i = 0; i < commands; ++i) {
            const std::vector<std::uint8_t> command =
                i % 2 ? Command({0x08, 12, 0xC8, 0x00, 90, 20, 30, 0, 0, 0, 0x55, 0x14, 40, 1})
                      : Command({0x03, static_cast<std::uint8_t>(i), 30});
            DWORD written = 0;
            emu.Write(handle, const_cast<std::uint8_t*>(command.data()), static_cast<DWORD>(command.size()),
                      &written);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    });
    std::thread steering([&] {
        for (int i = 0; i < 40; ++i) {
            emu.SetWinchSpeed(i % 2 ? 30.0 : -30.0);
            emu.GetWinchDepth();
            emu.GetCommandCount();
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    });
    writer.join();
    steering.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    done = true;
    reader.join();

    EXPECT_EQ(emu.GetCommandCount(), static_cast<std::uint32_t>(commands));
    const ParsedStream stream = ParseStream(received);
    EXPECT_GT(stream.GoodFrames().size(), 10u);
    // Only the last frame may be incomplete: it was on its way when reading stopped.
    for (std::size_t i = 0; i + 1 < stream.frames.size(); ++i) {
        EXPECT_TRUE(stream.frames[i].Good()) << i;
    }
    EXPECT_LE(stream.gaps.size(), 1u);
}

} // namespace
