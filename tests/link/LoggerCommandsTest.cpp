/*
 * Compares the bytes of seven logger commands with tables worked out by hand, and checks the base
 * byte and encoder scale that go into them. Params and Sonde make a common starting setup, the
 * With helpers change single fields of it, and the builders turn the result into fixed-size
 * arrays. The encoder scale has to be derived from the wheel before a builder uses it, which
 * Params does. Several rows use values too wide for their field, to pin down which bits are sent.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "link/LoggerCommands.h"
#include "support/ByteTable.h"

namespace {

// The builders return arrays of different sizes; as vectors they all fit the one CommandRow type.
template <std::size_t N> std::vector<std::uint8_t> V(const std::array<std::uint8_t, N>& a)
{
    return {a.begin(), a.end()};
}

// Counts per cm come out as 4 * pulses / circumference in cm: 5000 is 50 cm, so 1000 pulses give
// 4000 / 50 = 80 and 3500 give 280.
struct Wheel
{
    std::int32_t pulses;
    std::int32_t circumference; // 0.1 mm
};

constexpr Wheel k80CountsPerCm{1000, 5000};
constexpr Wheel k280CountsPerCm{3500, 5000};
// 250.0004 counts per cm before the scale is truncated to 1/256: exactly 250
// after. The unrounded quotient says "above the limit", the scale does not.
constexpr Wheel kJustAbove250{625001, 1000000};

// UpdateEncoderScale comes last because it derives encoderScale, echoWord and countsPerCm from the
// wheel fields. A test that changes the wheel afterwards must call it again, or the commands would
// carry the old scale.
AcquisitionParams Params(Wheel wheel, int cableType = 1, int pulleyDir = 1)
{
    AcquisitionParams p;
    p.cableType = cableType;
    p.pulleyDir = static_cast<std::uint8_t>(pulleyDir);
    p.pulsResolution = wheel.pulses;
    p.pulleysCircumference = wheel.circumference;
    p.upGain = 3;
    p.downholeDrive = 2;
    p.upholeDrive = 5;
    p.traceLength = 2;
    p.timeInterval = 500;
    p.depthInterval = 25;
    UpdateEncoderScale(p);
    return p;
}

SondeTable Sonde(int voltage = 48)
{
    SondeTable s;
    s.voltage = voltage;
    return s;
}

TEST(CommandBaseByte, CableTypeAndWheelDirection)
{
    struct Row
    {
        int cableType, pulleyDir;
        std::uint8_t base;
    };
    // The cable type counts in steps of 0x10 and any non-zero direction adds 0x20. It is a sum,
    // not an OR: type 3 with direction 1 gives 0x30 + 0x20 = 0x50, where an OR would leave 0x30.
    for (const Row& r : {Row{0, 0, 0x00}, Row{1, 0, 0x10}, Row{1, 1, 0x30}, Row{0, 7, 0x20}, Row{3, 1, 0x50},
                         Row{15, 1, 0x10} /* 0x110 keeps its low byte */}) {
        AcquisitionParams p;
        p.cableType = r.cableType;
        p.pulleyDir = static_cast<std::uint8_t>(r.pulleyDir);
        EXPECT_EQ(CommandBaseByte(p), r.base) << r.cableType << "/" << r.pulleyDir;
    }
}

// The scale is counts per cm times 256: 280 * 256 = 71680. Whether it is halved is decided against
// the limit passed in, here 250 counts per cm.
TEST(EncoderScale, CommandOneSetsScaleEchoAndCountsPerCm)
{
    AcquisitionParams p = Params(k280CountsPerCm);
    EXPECT_EQ(p.encoderScale, 71680);
    EXPECT_EQ(p.echoWord, 1500);
    EXPECT_DOUBLE_EQ(p.countsPerCm, 280.0);
    EXPECT_TRUE(EncoderScaleHalved(p, 250));
    EXPECT_FALSE(EncoderScaleHalved(Params(k80CountsPerCm), 250));
    EXPECT_FALSE(EncoderScaleHalved(Params(kJustAbove250), 250));
    EXPECT_FALSE(EncoderScaleHalved(Params({0, 0}), 250)); // no wheel set: no division by zero
}

struct CommandRow
{
    const char* what;
    std::vector<std::uint8_t> built;
    std::vector<std::uint8_t> expected;
};

void PrintTo(const CommandRow& row, std::ostream* os)
{
    *os << row.what;
}

class CommandBytes : public testing::TestWithParam<CommandRow>
{
};

// The builders already ran when the table was made, so this only compares. The last byte of each
// row is the low byte of the sum of those before it: 0x02 + 0xA0 + 0x86 + 0x01 = 0x129 gives 0x29.
TEST_P(CommandBytes, MatchByteForByteWithTheirSum)
{
    const CommandRow& row = GetParam();
    EXPECT_EQ(row.built, row.expected) << row.what << "\n" << HexDiff(row.built, row.expected);
}

// This helper and the two below take their parameters by value and touch no wheel field, so the
// scale derived in Params stays valid.
AcquisitionParams WithMode(AcquisitionParams p, int mode)
{
    p.recordingMode = mode;
    return p;
}

AcquisitionParams WithDepth(AcquisitionParams p, double depth)
{
    p.setDepth = depth;
    return p;
}

AcquisitionParams WithLinks(AcquisitionParams p, int upGain, int upholeDrive, int traceLength)
{
    p.upGain = upGain;
    p.upholeDrive = upholeDrive;
    p.traceLength = traceLength;
    return p;
}

// Multi-byte values go low byte first: the echo word 1500 is 0x05DC, sent as 0xDC, 0x05. Commands
// 0x01 and 0x08 must agree on the limit: when 0x01 halves the scale, 0x08 doubles a depth
// interval, here 25 to 50 (0x32). Time intervals are not doubled.
INSTANTIATE_TEST_SUITE_P(
    AllSeven, CommandBytes,
    testing::Values(
        CommandRow{"0x00 base 0x30", V(BuildCmd0(Params(k80CountsPerCm))), {0x00, 0x30, 0x30}},
        CommandRow{"0x00 base 0x00", V(BuildCmd0(Params(k80CountsPerCm, 0, 0))), {0x00, 0x00, 0x00}},
        // scale 20480 = 0x5000, voltage 48
        CommandRow{"0x01 80 counts/cm",
                   V(BuildCmd1(Params(k80CountsPerCm), Sonde(), 250)),
                   {0x01, 0x30, 0xDC, 0x05, 0x00, 0x50, 0x30, 0x92}},
        // half of 71680 is 35840 = 0x8C00; voltage 0x1FF keeps its low byte
        CommandRow{"0x01 280 counts/cm",
                   V(BuildCmd1(Params(k280CountsPerCm, 0, 0), Sonde(0x1FF), 250)),
                   {0x01, 0x00, 0xDC, 0x05, 0x00, 0x8C, 0xFF, 0x6D}},
        CommandRow{"0x01 just above 250 unrounded: full scale 64000",
                   V(BuildCmd1(Params(kJustAbove250, 0, 0), Sonde(), 250)),
                   {0x01, 0x00, 0xDC, 0x05, 0x00, 0xFA, 0x30, 0x0C}},
        // 80 counts/cm * 100 * 12.5 m = 100000
        CommandRow{"0x02 12.5 m",
                   V(BuildCmd2(WithDepth(Params(k80CountsPerCm), 12.5))),
                   {0x02, 0xA0, 0x86, 0x01, 0x00, 0x29}},
        CommandRow{"0x02 -1.5 m is two's complement",
                   V(BuildCmd2(WithDepth(Params(k80CountsPerCm), -1.5))),
                   {0x02, 0x20, 0xD1, 0xFF, 0xFF, 0xF1}},
        CommandRow{"0x03 gain 300 keeps its low byte",
                   V(BuildCmd3(WithLinks(Params(k80CountsPerCm), 300, 5, 2))),
                   {0x03, 0x2C, 0x02, 0x31}},
        CommandRow{"0x08 time mode",
                   V(BuildCmd8(WithMode(Params(k80CountsPerCm), RecModeTime), Sonde(), 0x78, 250)),
                   {0x08, 0x3C, 0xF4, 0x01, 0x30, 0x03, 0x02, 0, 0, 0, 0x78, 0x14, 0x05, 0x02, 0x01}},
        CommandRow{"0x08 stacking goes as time mode, 1000 ms",
                   V(BuildCmd8(WithMode(Params(k80CountsPerCm), RecModeStacking), Sonde(), 0x78, 250)),
                   {0x08, 0x3C, 0xE8, 0x03, 0x30, 0x03, 0x02, 0, 0, 0, 0x78, 0x14, 0x05, 0x02, 0xF7}},
        CommandRow{"0x08 up, 80 counts/cm: interval as set",
                   V(BuildCmd8(WithMode(Params(k80CountsPerCm), RecModeUp), Sonde(), 0x78, 250)),
                   {0x08, 0x3A, 0x19, 0x00, 0x30, 0x03, 0x02, 0, 0, 0, 0x78, 0x14, 0x05, 0x02, 0x23}},
        CommandRow{"0x08 down, 280 counts/cm: interval doubled",
                   V(BuildCmd8(WithMode(Params(k280CountsPerCm, 0, 0), RecModeDown), Sonde(), 0x78, 250)),
                   {0x08, 0x0B, 0x32, 0x00, 0x30, 0x03, 0x02, 0, 0, 0, 0x78, 0x14, 0x05, 0x02, 0x0D}},
        CommandRow{"0x08 just above 250 unrounded: not doubled, as 0x01 sends the full scale",
                   V(BuildCmd8(WithMode(Params(kJustAbove250, 0, 0), RecModeDown), Sonde(), 0x78, 250)),
                   {0x08, 0x0B, 0x19, 0x00, 0x30, 0x03, 0x02, 0, 0, 0, 0x78, 0x14, 0x05, 0x02, 0xF4}},
        CommandRow{"0x09", V(BuildCmd9(0xC8)), {0x09, 0x00, 0x00, 0x00, 0xC8, 0xD1}},
        CommandRow{"0x0A trace length 7 keeps two bits",
                   V(BuildCmd10(WithLinks(Params(k80CountsPerCm), 3, 5, 7))),
                   {0x0A, 0x14, 0x05, 0x03, 0x26}}));

// The 280 counts/cm wheel is above the limit, so 40000 is doubled to 80000. Two bytes hold 80000 -
// 65536 = 14464.
TEST(CommandBytes, DoubledDepthIntervalWrapsInSixteenBits)
{
    AcquisitionParams p = WithMode(Params(k280CountsPerCm), RecModeUp);
    p.depthInterval = 40000;
    const Cmd8 c = BuildCmd8(p, Sonde(), 0, 250);
    EXPECT_EQ(c[2] | (c[3] << 8), (80000 & 0xFFFF));
}

TEST(CommandBytes, ScaleLimitFollowsTheSetting)
{
    // With a higher limit the 280 counts/cm wheel is sent whole.
    const Cmd1 c = BuildCmd1(Params(k280CountsPerCm), Sonde(), 300);
    // Not halved, the scale still has just two bytes here, so they read 71680 - 65536 = 6144; a
    // halved scale would read 35840.
    EXPECT_EQ(c[4] | (c[5] << 8), 71680 & 0xFFFF);
}

} // namespace
