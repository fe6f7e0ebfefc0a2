#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "link/CommandQueue.h"
#include "link/LoggerCommands.h"
#include "stream/Checksums.h"

namespace {

// Settings under which every command has non-zero fields, so that a builder
// filed under another command's code shows in its first byte.
struct Settings
{
    AcquisitionParams params;
    SondeTable sondes;

    Settings()
    {
        params.cableType = 1;
        params.pulleyDir = 1;
        params.pulsResolution = 1000;
        params.pulleysCircumference = 5000;
        params.recordingMode = RecModeTime;
        params.timeInterval = 500;
        params.upGain = 3;
        params.downholeDrive = 2;
        params.upholeDrive = 5;
        params.traceLength = 2;
        params.ehtValue = 0x40;
        params.setDepth = 12.5;
        sondes.voltage = 48;
        UpdateEncoderScale(params);
    }
    CommandInputs Inputs() const { return {params, sondes, true, 0, 250}; }
};

TEST(LoggerCommandTable, EveryRowBuildsAWholeCommandOfItsOwnCodeAndLength)
{
    const Settings settings;
    std::set<std::uint8_t> codes;
    for (const LoggerCommand& row : LoggerCommandTable()) {
        SCOPED_TRACE("code " + std::to_string(row.code));
        EXPECT_TRUE(codes.insert(row.code).second) << "code listed twice";
        ASSERT_LE(row.length, CommandQueue::kMaxCommandBytes) << "the queue would refuse it";
        EXPECT_EQ(row.lastBuilt(BlocksLock{}).size(), row.length);
        // A marker byte past the end shows a builder writing more than its row says.
        std::vector<std::uint8_t> out(row.length + 1, 0xA5);
        row.build(settings.Inputs(), std::span(out).first(row.length));
        EXPECT_EQ(out[0], row.code);
        EXPECT_TRUE(CheckCommandChecksum(std::span(out).first(row.length)));
        EXPECT_EQ(out.back(), 0xA5);
        EXPECT_EQ(FindLoggerCommand(row.code), &row);
    }
}

TEST(LoggerCommandTable, CodesTheLoggerDoesNotKnowHaveNoRow)
{
    for (const int code : {0x04, 0x05, 0x07, 0x0B, 0xFF}) {
        EXPECT_EQ(FindLoggerCommand(static_cast<std::uint8_t>(code)), nullptr) << code;
    }
}

// The logger's status frames echo command 0x01's echo word, scale and voltage
// and command 0x08's voltage, gain, drive and interval; each value on its own
// must spoil the match, both bytes of a two-byte value.
TEST(LoggerCommandEcho, EachEchoedValueOnItsOwnSpoilsTheMatch)
{
    // 0x01: echo word 1500, scale 0x5000, voltage 0x30.
    const std::vector<std::uint8_t> encoder{0x01, 0x30, 0xDC, 0x05, 0x00, 0x50, 0x30, 0x92};
    LoggerReadback encoderEcho;
    encoderEcho.echoWordReadback = 1500;
    encoderEcho.echoScaleReadback = 0x5000;
    encoderEcho.voltageReadback = 0x30;
    encoderEcho.upGainReadback = 99; // not part of this echo
    // 0x08: interval 300, voltage 100, gain 7, drive 3.
    std::vector<std::uint8_t> acquisition(15, 0);
    acquisition[0] = 0x08;
    acquisition[2] = 0x2C;
    acquisition[3] = 0x01;
    acquisition[4] = 100;
    acquisition[5] = 7;
    acquisition[6] = 3;
    LoggerReadback acquisitionEcho;
    acquisitionEcho.intervalReadback = 300;
    acquisitionEcho.voltageReadback = 100;
    acquisitionEcho.upGainReadback = 7;
    acquisitionEcho.downDriveReadback = 3;
    acquisitionEcho.echoScaleReadback = 1; // not part of this echo

    struct Case
    {
        const char* what;
        std::uint8_t code;
        std::function<void(LoggerReadback&)> change;
    };
    const std::vector<Case> cases{
        {"echo word low byte", 0x01, [](LoggerReadback& r) { r.echoWordReadback ^= 0x0001; }},
        {"echo word high byte", 0x01, [](LoggerReadback& r) { r.echoWordReadback ^= 0x0100; }},
        {"scale low byte", 0x01, [](LoggerReadback& r) { r.echoScaleReadback ^= 0x0001; }},
        {"scale high byte", 0x01, [](LoggerReadback& r) { r.echoScaleReadback ^= 0x0100; }},
        {"sonde voltage", 0x01, [](LoggerReadback& r) { r.voltageReadback ^= 1; }},
        {"interval low byte", 0x08, [](LoggerReadback& r) { r.intervalReadback ^= 0x0001; }},
        {"interval high byte", 0x08, [](LoggerReadback& r) { r.intervalReadback ^= 0x0100; }},
        {"voltage", 0x08, [](LoggerReadback& r) { r.voltageReadback ^= 1; }},
        {"uplink gain", 0x08, [](LoggerReadback& r) { r.upGainReadback ^= 1; }},
        {"downhole drive", 0x08, [](LoggerReadback& r) { r.downDriveReadback ^= 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool encoderCase = c.code == 0x01;
        const std::vector<std::uint8_t>& sent = encoderCase ? encoder : acquisition;
        LoggerReadback readback = encoderCase ? encoderEcho : acquisitionEcho;
        EXPECT_TRUE(CommandEchoMatches(c.code, sent, readback));
        c.change(readback);
        EXPECT_FALSE(CommandEchoMatches(c.code, sent, readback));
    }
}

TEST(LoggerCommandEcho, CommandsTheStatusFramesDoNotEchoAlwaysMatch)
{
    const Settings settings;
    const LoggerReadback nothingEchoed;
    for (const int code : {0x00, 0x02, 0x03, 0x09, 0x0A}) {
        const LoggerCommand* row = FindLoggerCommand(static_cast<std::uint8_t>(code));
        ASSERT_NE(row, nullptr) << code;
        std::vector<std::uint8_t> sent(row->length);
        row->build(settings.Inputs(), sent);
        EXPECT_TRUE(CommandEchoMatches(row->code, sent, nothingEchoed)) << code;
    }
}

} // namespace
