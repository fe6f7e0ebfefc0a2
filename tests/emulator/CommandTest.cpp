/*
 * Checks how the emulated logger takes commands, from two sides: what its command log records, and
 * what the mode and the later frames show. A test builds the bytes with Command, which adds the
 * closing sum, writes them with Send, then lets emulated time pass with Run and reads fields from
 * the parsed frames. The clock stands still between runs, so commands sent one after another all
 * land at the same emulated moment. Mode 0 is seen through status frames, acquisition through
 * depth and spectrum frames.
 */
#include <gtest/gtest.h>

#include "EmulatorFixture.h"

namespace {

// Fetches one log entry into record and returns its bytes for comparison; a refused index gives an
// empty vector. The length is capped at the size of the array, so a record that states more bytes
// than it holds is never read past its end.
std::vector<std::uint8_t> Logged(EmulatorLibrary& emu, std::uint32_t index, EmuCommandRecord& record)
{
    if (!emu.GetCommand(index, &record)) {
        return {};
    }
    return {record.bytes, record.bytes + std::min<std::uint32_t>(record.length, sizeof record.bytes)};
}

// The bytes are kept without the sum so that one table serves both the good and the bad sum test.
struct CommandCase
{
    const char* name;
    std::vector<std::uint8_t> withoutSum;
};

// One of each of the seven commands, without their sums.
const std::vector<CommandCase> sevenCommands = {
    {"stop", {0x00, 0x30}},
    {"encoder", {0x01, 0x20, 0xDC, 0x05, 0x00, 0x50, 90}},
    {"depth preset", {0x02, 0xA0, 0x86, 0x01, 0x00}},
    {"gain and downhole drive", {0x03, 20, 30}},
    {"acquisition", {0x08, 0x0C, 0xE8, 0x03, 90, 20, 30, 0, 0, 0, 0x55, 0x14, 40, 1}},
    {"high voltage", {0x09, 0, 0, 0, 0x66}},
    {"uphole drive and trace length", {0x0A, 0x14, 40, 2}},
};

// Send gets the full command, and the log must hold the same bytes with the sum included. For stop
// that is 0x00 0x30 0x30, for the encoder command the bytes add up to 428, so the last one is
// 0xAC.
TEST_F(EmulatorTest, EveryCommandWithAGoodSumIsLoggedAndApplied)
{
    OpenDevice();
    for (const CommandCase& c : sevenCommands) {
        Send(Command(c.withoutSum));
    }
    ASSERT_EQ(emu.GetCommandCount(), sevenCommands.size());
    for (std::uint32_t i = 0; i < sevenCommands.size(); ++i) {
        EmuCommandRecord record;
        EXPECT_EQ(Logged(emu, i, record), Command(sevenCommands[i].withoutSum)) << sevenCommands[i].name;
        EXPECT_EQ(record.sumGood, 1) << sevenCommands[i].name;
        EXPECT_EQ(record.applied, 1) << sevenCommands[i].name;
    }
}

TEST_F(EmulatorTest, EveryCommandWithABadSumIsLoggedAndIgnored)
{
    OpenDevice();
    for (const CommandCase& c : sevenCommands) {
        std::vector<std::uint8_t> bad = Command(c.withoutSum);
        // One more than the right sum is wrong for any command, as the cast wraps 0xFF to 0x00.
        // Stop then ends in 0x31 instead of 0x30.
        bad.back() = static_cast<std::uint8_t>(bad.back() + 1);
        Send(bad);
    }
    ASSERT_EQ(emu.GetCommandCount(), sevenCommands.size());
    for (std::uint32_t i = 0; i < sevenCommands.size(); ++i) {
        EmuCommandRecord record;
        Logged(emu, i, record);
        EXPECT_EQ(record.sumGood, 0) << sevenCommands[i].name;
        EXPECT_EQ(record.applied, 0) << sevenCommands[i].name;
    }
    // None took effect: the logger is stopped and echoes nothing it was sent.
    EXPECT_EQ(emu.GetLoggerMode(), 0);
    // Had they been applied, the encoder command would show as 0x05DC in the echo word and 0x20 in
    // the first byte, and the preset as 100000 in the counter.
    const auto status = Run(300).GoodFramesOfSize(statusSize);
    ASSERT_FALSE(status.empty());
    EXPECT_EQ(status.back().U16(1), 0u);
    EXPECT_EQ(status.back().U16(3), 0u);
    EXPECT_EQ(status.back().I32(10), 0);
    EXPECT_EQ(status.back().U8(0) & 0x30, 0);
}

// Nothing separates the commands in the byte stream, so the emulator has to find where the first
// one ends by itself. The second record must start exactly at 0x09 and carry its own sum, 0x10.
TEST_F(EmulatorTest, TwoCommandsInOneWriteAreBothTaken)
{
    OpenDevice();
    std::vector<std::uint8_t> both = Command({0x03, 11, 22});
    const std::vector<std::uint8_t> second = Command({0x09, 0, 0, 0, 7});
    both.insert(both.end(), second.begin(), second.end());
    Send(both);
    ASSERT_EQ(emu.GetCommandCount(), 2u);
    EmuCommandRecord record;
    EXPECT_EQ(Logged(emu, 1, record), second);
    EXPECT_EQ(record.applied, 1);
}

// A whole 0x08 command is 14 bytes and a sum, so five bytes can't be complete. The unknown code
// comes with a right sum, so it is refused for its code alone.
TEST_F(EmulatorTest, ACutOrUnknownCommandIsLoggedAsRefused)
{
    OpenDevice();
    const struct
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"command 0x08 cut after 5 bytes", {0x08, 0x0C, 0xE8, 0x03, 90}},
        {"unknown code 0x05", Command({0x05, 1, 2})},
    };
    for (const auto& c : cases) {
        // Clearing makes index 0 the record of this case. It also shows that the cut bytes are not
        // joined to the next write, which must be logged by itself.
        emu.ClearCommandLog();
        Send(c.bytes);
        ASSERT_EQ(emu.GetCommandCount(), 1u) << c.name;
        EmuCommandRecord record;
        EXPECT_EQ(Logged(emu, 0, record), c.bytes) << c.name;
        EXPECT_EQ(record.applied, 0) << c.name;
    }
    EXPECT_EQ(emu.GetLoggerMode(), 0);
}

TEST_F(EmulatorTest, TheCommandLogClearsAndRefusesAnIndexPastItsEnd)
{
    OpenDevice();
    Send(Command({0x03, 1, 2}));
    EmuCommandRecord record;
    // One command is logged, so index 1 is the first one past the end.
    EXPECT_EQ(emu.GetCommand(1, &record), 0);
    emu.ClearCommandLog();
    EXPECT_EQ(emu.GetCommandCount(), 0u);
    EXPECT_EQ(emu.GetCommand(0, &record), 0);
}

// Words travel low byte first: 0xDC 0x05 comes back as 0x05DC, which is 1500, and 0x00 0x8C as
// 0x8C00. A run of 300 ms is enough for a status frame, and the last one is read as it has the
// newest settings.
TEST_F(EmulatorTest, StatusFramesEchoTheEncoderCommandAndTheLinkSettings)
{
    OpenDevice();
    // Mono cable with the encoder direction set: base byte 0x30.
    Send(Command({0x01, 0x30, 0xDC, 0x05, 0x00, 0x8C, 95}));
    Send(Command({0x03, 17, 33}));
    const auto status = Run(300).GoodFramesOfSize(statusSize);
    ASSERT_FALSE(status.empty());
    const ParsedFrame& f = status.back();
    EXPECT_EQ(f.U8(0), 0x30);     // mode 0, cable and direction bits echoed
    EXPECT_EQ(f.U16(1), 1500u);   // echo word
    EXPECT_EQ(f.U16(3), 0x8C00u); // echo scale
    EXPECT_EQ(f.U8(5), 95);       // voltage setting
    EXPECT_EQ(f.U8(6), 17);       // uphole gain
    EXPECT_EQ(f.U8(7), 33);       // downhole drive
    EXPECT_EQ(f.U8(16), 0);       // sonde not powered
    EXPECT_EQ(f.U8(17), 0);
}

// The preset is a signed 32-bit number, low byte first: A0 86 01 00 is 0x000186A0, or 100000, and
// 00 FF FF FF is 0xFFFFFF00, or -256.
TEST_F(EmulatorTest, TheDepthPresetLoadsTheCounter)
{
    OpenDevice();
    Send(Command({0x02, 0xA0, 0x86, 0x01, 0x00})); // 100000 counts
    const auto status = Run(300).GoodFramesOfSize(statusSize);
    ASSERT_FALSE(status.empty());
    EXPECT_EQ(status.back().I32(10), 100000);
    // Negative values are taken as they are.
    Send(Command({0x02, 0x00, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Run(300).GoodFramesOfSize(statusSize).back().I32(10), -256);
}

TEST_F(EmulatorTest, TheAcquisitionCommandPowersTheSondeAndIsEchoed)
{
    OpenDevice();
    StartAcquisition(12, 1000, 1);
    EXPECT_EQ(emu.GetLoggerMode(), 12);
    // 1100 ms holds one whole interval of 1000 ms but not two, which is why exactly one spectrum
    // is expected below.
    const ParsedStream stream = Run(1100);
    EXPECT_TRUE(stream.GoodFramesOfSize(statusSize).empty()) << "status frames while acquiring";
    const auto depth = stream.GoodFramesOfSize(depthSize);
    ASSERT_FALSE(depth.empty());
    const ParsedFrame& d = depth.back();
    // The mode sits in the low four bits; the mask drops the cable, direction and alarm bits that
    // share the byte.
    EXPECT_EQ(d.U8(0) & 0x0F, 12);
    EXPECT_EQ(d.U8(1), 20);     // gain of command byte 5
    EXPECT_EQ(d.U8(2), 30);     // drive of command byte 6
    EXPECT_EQ(d.U16(3), 1000u); // interval of command bytes 2-3
    EXPECT_EQ(d.U8(11), 90);    // sonde voltage
    EXPECT_GT(d.U8(12), 0);     // sonde current
    EXPECT_EQ(d.U8(13), 1);     // uphole data valid
    const auto spectra = stream.GoodFramesOfSize(spectrumSize250);
    ASSERT_EQ(spectra.size(), 1u);
    const ParsedFrame& s = spectra.back();
    EXPECT_EQ(s.U16(3), 1000u); // time mode: the interval
    EXPECT_EQ(s.U8(18), 0x55);  // high voltage of command byte 10
    EXPECT_EQ(s.U8(19), 0x14);  // divisor of command byte 11
    EXPECT_EQ(s.U8(20), 40);    // uphole drive of command byte 12
    EXPECT_EQ(s.U8(21), 1);     // trace length of command byte 13
}

// The three commands arrive while the clock stands still, before the first interval has run, so
// the first spectrum already has to report them instead of the values from StartAcquisition. Trace
// length 2 also makes the frame longer, hence the search for 1051 bytes instead of 539.
TEST_F(EmulatorTest, LaterCommandsChangeWhatSpectrumFramesReport)
{
    OpenDevice();
    StartAcquisition(12, 1000, 1);
    Send(Command({0x09, 0, 0, 0, 0x77}));
    Send(Command({0x0A, 0x0A, 25, 2}));
    Send(Command({0x03, 8, 9}));
    const auto spectra = Run(1100).GoodFramesOfSize(spectrumSize500);
    ASSERT_EQ(spectra.size(), 1u);
    const ParsedFrame& s = spectra.back();
    EXPECT_EQ(s.U8(1), 8);
    EXPECT_EQ(s.U8(2), 9);
    EXPECT_EQ(s.U8(18), 0x77);
    EXPECT_EQ(s.U8(19), 0x0A);
    EXPECT_EQ(s.U8(20), 25);
    EXPECT_EQ(s.U8(21), 2);
}

TEST_F(EmulatorTest, StopReturnsToModeZeroAndStatusFrames)
{
    OpenDevice();
    StartAcquisition(12, 1000, 1);
    // The result is dropped on purpose: Run empties the queue, so no acquisition frame is left to
    // upset the checks for empty lists after the stop.
    Run(1000);
    Send(Command({0x00, 0x00}));
    EXPECT_EQ(emu.GetLoggerMode(), 0);
    const ParsedStream stream = Run(1000);
    const auto status = stream.GoodFramesOfSize(statusSize);
    ASSERT_FALSE(status.empty());
    EXPECT_EQ(status.front().U8(0) & 0x0F, 0);
    EXPECT_EQ(status.front().U8(16), 0); // sonde switched off
    EXPECT_TRUE(stream.GoodFramesOfSize(depthSize).empty());
    EXPECT_TRUE(stream.GoodFramesOfSize(spectrumSize250).empty());
}

TEST_F(EmulatorTest, AnIgnoredCommandIsLoggedButDoesNothing)
{
    OpenDevice();
    emu.SetIgnoreCommand(0x08, 1);
    StartAcquisition(12, 1000, 1);
    EXPECT_EQ(emu.GetLoggerMode(), 0);
    EmuCommandRecord record;
    // StartAcquisition sends the encoder command first and 0x08 second, so the last record is the
    // one of interest. Its sum is good, which tells an ignored command from a damaged one.
    Logged(emu, emu.GetCommandCount() - 1, record);
    EXPECT_EQ(record.bytes[0], 0x08);
    EXPECT_EQ(record.sumGood, 1);
    EXPECT_EQ(record.applied, 0);
    emu.SetIgnoreCommand(0x08, 0);
    StartAcquisition(12, 1000, 1);
    EXPECT_EQ(emu.GetLoggerMode(), 12);
}

TEST_F(EmulatorTest, AlarmBitsAppearInTheStatusByte)
{
    OpenDevice();
    emu.SetAlarmBits(0xC0);
    const auto status = Run(300).GoodFramesOfSize(statusSize);
    ASSERT_FALSE(status.empty());
    // Only the top two bits are compared, since the rest of the byte carries the mode and the
    // echoed encoder bits.
    EXPECT_EQ(status.back().U8(0) & 0xC0, 0xC0);
}

} // namespace
