/*
 * Checks the logic behind the probe bar without a window or a probe. Status bits become a line of
 * text with a level, overrides may replace that line, and the level then picks the colours. A
 * separate test compares a sent Cmd8 with the logger's readback and checks the message that lists
 * the differences.
 */
#include <gtest/gtest.h>

#include "platform/DrawingHelpers.h"
#include "support/NumericLocale.h"
#include "ui/probebar/PowerHandshake.h"
#include "ui/probebar/ProbeStatusLine.h"

namespace {

// One row of the table below: the status bits and overrun flag going in, the text and level
// expected out.
struct BitsCase
{
    std::uint8_t bits;
    bool overrun;
    const char* text;
    StatusLevel level;
};

class StatusLineBits : public ::testing::TestWithParam<BitsCase>
{
};

TEST_P(StatusLineBits, TextAndLevel)
{
    const BitsCase& c = GetParam();
    // The second flag is set and the next two are clear, so the text chosen from the bits comes
    // through the overrides unchanged. The overrun flag goes to both calls.
    const StatusLine line = ApplyStatusOverrides(StatusLineForBits(c.bits, c.overrun),
                                                 StatusOverrides{c.overrun, true, false, false, 0});
    EXPECT_EQ(line.text, c.text);
    EXPECT_EQ(line.level, c.level);
}

// Rows with several bits fix the order of precedence. 0x0A is 0x02 with 0x08 and reads "No
// response", so 0x02 beats the checksum bit; 0x11 is 0x01 with 0x10 and reads "Status OK", so
// valid data beats an adjustment in progress. An overrun beats valid data. With no bit set the
// text is one space, not an empty string.
INSTANTIATE_TEST_SUITE_P(Bits, StatusLineBits,
                         ::testing::Values(BitsCase{0x00, false, " ", StatusLevel::Plain},
                                           BitsCase{0x01, false, "Status OK", StatusLevel::Information},
                                           // An error bit wins over data-valid.
                                           BitsCase{0x09, false, "CheckSum Error", StatusLevel::Error},
                                           BitsCase{0x08, false, "CheckSum Error", StatusLevel::Error},
                                           BitsCase{0x0A, false, "No response", StatusLevel::Error},
                                           BitsCase{0x04, false, "Int resp", StatusLevel::Error},
                                           BitsCase{0x40, false, "Frame error", StatusLevel::Error},
                                           BitsCase{0x80, false, "Frame error", StatusLevel::Error},
                                           BitsCase{0x10, false, "Parameter adjustment in progress ... wait",
                                                    StatusLevel::Information},
                                           BitsCase{0x20, false, "Setting adjustment in progress ... wait",
                                                    StatusLevel::Information},
                                           BitsCase{0x11, false, "Status OK", StatusLevel::Information},
                                           BitsCase{0x01, true, "OVERRUN", StatusLevel::Error}));

TEST(StatusLineOverrides, StrongestLast)
{
    // An ordinary good line as the starting point, so a different text below can come only from an
    // override.
    const StatusLine ok{"Status OK", StatusLevel::Information};
    EXPECT_EQ(ApplyStatusOverrides(ok, {false, false, false, false, 0}).text,
              "No USB Hardware Detected : Replay Mode.");
    EXPECT_EQ(ApplyStatusOverrides(ok, {false, false, false, false, 0}).level, StatusLevel::Warning);
    EXPECT_EQ(ApplyStatusOverrides(ok, {true, true, true, false, 0}).text, "Bad Winch Direction !!!");
    // The winch flag and the wait flag are both set here, and the wait text wins. Its depth is
    // shown to one decimal: 12.34 gives 12.3.
    const StatusLine wait = ApplyStatusOverrides(ok, {true, false, true, true, 12.34});
    EXPECT_EQ(wait.text, "Wait last valid depth...12.3 m");
    EXPECT_EQ(wait.level, StatusLevel::Error);
}

TEST(StatusLineOverrides, WaitDepthKeepsItsPointUnderADecimalCommaLocale)
{
    // The locale object must live until the end of the test, and the assert matters: without an
    // active comma locale the checks below would pass and prove nothing.
    const auto locale = DecimalCommaLocale();
    ASSERT_TRUE(locale.IsActive())
        << "no decimal-comma locale installed; scripts/setup generates de_DE.UTF-8";
    const StatusLine ok{"Status OK", StatusLevel::Information};
    EXPECT_EQ(ApplyStatusOverrides(ok, {true, false, true, true, 12.5}).text,
              "Wait last valid depth...12.5 m");
    // -0.04 rounds to zero at one decimal but keeps its minus sign.
    EXPECT_EQ(ApplyStatusOverrides(ok, {true, false, true, true, -0.04}).text,
              "Wait last valid depth...-0.0 m");
}

TEST(StatusLineColours, ByLevel)
{
    // The caller's face colour is the background of an information line; an error brings its own
    // red background with white text.
    const COLORREF face = RGB(240, 240, 240);
    EXPECT_EQ(ColoursForLevel(StatusLevel::Plain, face).text, RGB(0, 0, 0));
    EXPECT_EQ(ColoursForLevel(StatusLevel::Information, face).text, RGB(0, 0, 255));
    EXPECT_EQ(ColoursForLevel(StatusLevel::Information, face).background, face);
    EXPECT_EQ(ColoursForLevel(StatusLevel::Warning, face).text, RGB(255, 0, 0));
    EXPECT_EQ(ColoursForLevel(StatusLevel::Error, face).text, RGB(255, 255, 255));
    EXPECT_EQ(ColoursForLevel(StatusLevel::Error, face).background, RGB(255, 0, 0));
}

TEST(PowerHandshakeEcho, RefusalListsOnlyDifferences)
{
    Cmd8 sent{};
    // The interval is stored low byte first: 0x2C + 0x01 x 256 = 44 + 256 = 300.
    sent[2] = 0x2C;
    sent[3] = 0x01; // 300
    // Bytes 4, 5 and 6 hold the voltage, up gain and down drive that the readback must repeat.
    sent[4] = 100;
    sent[5] = 7;
    sent[6] = 3;
    LoggerReadback rb;
    rb.voltageReadback = 100;
    rb.upGainReadback = 7;
    rb.downDriveReadback = 3;
    rb.intervalReadback = 300;
    EXPECT_TRUE(EchoMatchesCmd8(sent, rb));
    // One differing field is enough to refuse the echo, and the message names that field alone.
    rb.voltageReadback = 90;
    EXPECT_FALSE(EchoMatchesCmd8(sent, rb));
    EXPECT_EQ(OrderRefusedMessage(sent, rb),
              "Order refused !!!\nVoltage setting -> send 100V ReadBack 90V \n");
    // The voltage still reads 90 from above, so two lines are due. The voltage comes first
    // although the interval stands earlier in the command.
    rb.intervalReadback = 200;
    EXPECT_EQ(OrderRefusedMessage(sent, rb), "Order refused !!!\nVoltage setting -> send 100V ReadBack 90V \n"
                                             "Time Depth Interval -> send 300 ReadBack 200 \n");
}

} // namespace
