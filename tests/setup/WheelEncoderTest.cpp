/*
 * Pins the wheel and encoder arithmetic on plain values, without a window or a logger. A shared
 * table of wheels runs through the page's check, the scale sent in command 0x01 and the comparison
 * with the echoed scale, so a change to one of them that the others do not follow shows up here.
 * The remaining cases fix the rounding of typed millimetres, the verdict texts, the status bits of
 * the echo and the choice of the next verification step.
 */
#include <gtest/gtest.h>

#include "app/AcquisitionBlocks.h"
#include "link/LoggerCommands.h"
#include "platform/ByteLayout.h"
#include "setup/WinchChecks.h"

namespace {

// One wheel at and beside each bound of 10 < K < 510 and of the halving at
// K > 250, with what the page, command 0x01 and the echo check make of it.
struct WheelRow
{
    int pulses, circumference; // 0.1 mm
    bool accepted;
    int sentScale;
};

// K is 400 * pulses / circumference in tenths, so 1000 and 5000 give 80. The scale is K * 256 with
// the fraction dropped, K being halved first when above 250: 3126 and 5000 give 250.08, halved
// 125.04, scale 32010.
const WheelRow kRows[] = {
    {3213, 2520, false, 65280},   // K = 510 exactly
    {3212, 2520, true, 65259},    // just under 510
    {500, 15000, true, 3413},     // K = 13.3
    {500, 20000, false, 2560},    // K = 10 exactly (circumference out of range too)
    {1000, 5000, true, 20480},    // K = 80
    {5000, 5000, true, 51200},    // K = 400, halved
    {3125, 5000, true, 64000},    // K = 250 exactly: not halved
    {3126, 5000, true, 32010},    // K just above 250: halved
    {8000, 10000, true, 40960},   // K = 320
    {10000, 2500, false, 204800}, // K = 1600
};

} // namespace

TEST(WheelEncoderBounds, PageCommandAndEchoCheckGiveOneAnswer)
{
    for (const WheelRow& row : kRows) {
        SCOPED_TRACE(::testing::Message()
                     << row.pulses << " pulses on " << row.circumference / 10.0 << " mm");
        const bool pageAccepts = CheckWinch(row.pulses, row.circumference) == WinchVerdict::Accepted;
        EXPECT_EQ(pageAccepts, row.accepted);
        EXPECT_EQ(WheelEncoderValid(row.pulses, row.circumference),
                  row.accepted && row.circumference >= 2500);

        AcquisitionParams params;
        params.pulsResolution = row.pulses;
        params.pulleysCircumference = row.circumference;
        // Derives the scale from the two fields above, so it has to run after they are set and
        // before the command is built.
        UpdateEncoderScale(params);
        const Cmd1 command = BuildCmd1(params, SondeTable{}, 250);
        // The scale travels low byte first in two bytes, so 204800 goes out as 8192.
        EXPECT_EQ(command[4] | (command[5] << 8), row.sentScale & 0xFFFF);

        LoggerReadback echo;
        echo.echoWordReadback = kEchoWord;
        echo.echoScaleReadback = static_cast<std::uint16_t>(command[4] | (command[5] << 8));
        // A scale above 16 bits never matches, even when the echo returns exactly the bytes sent.
        // A wheel the page refuses can still match: 3213 on 2520 has a scale of 65280, which fits.
        EXPECT_EQ(WinchEchoMatches(echo, params, 250), row.sentScale <= 0xFFFF);
    }
}

TEST(WheelEncoderBounds, CircumferenceTenthsRoundsTheTypedMillimetres)
{
    EXPECT_EQ(CircumferenceTenths(252.0), 2520);
    // 250.3 has no exact binary form, so the result must be rounded, not cut.
    EXPECT_EQ(CircumferenceTenths(250.3), 2503);
    EXPECT_EQ(CircumferenceTenths(1500.0), 15000);
    // A number too large for the result turns negative, which lies below the lowest circumference.
    EXPECT_LT(CircumferenceTenths(1e300), 0);
}

TEST(WinchChecks, VerdictsAndTheirMessages)
{
    EXPECT_EQ(CheckWinch(499, 5000), WinchVerdict::BadResolution);
    // K would be 800 here, also out of bounds, yet the resolution verdict comes first.
    EXPECT_EQ(CheckWinch(10001, 5000), WinchVerdict::BadResolution);
    // The limits are checked in tenths, 2500 to 15000, while the message names whole millimetres.
    EXPECT_EQ(CheckWinch(1000, 2499), WinchVerdict::BadCircumference);
    EXPECT_EQ(CheckWinch(1000, 15001), WinchVerdict::BadCircumference);
    EXPECT_EQ(WinchVerdictText(WinchVerdict::BadCombination), "Bad wheel/encoder combination");
    EXPECT_EQ(WinchVerdictText(WinchVerdict::BadResolution), "Bad entered value.\nMin 500 - Max 10000");
    EXPECT_EQ(WinchVerdictText(WinchVerdict::BadCircumference), "Bad entered value.\nMin 250 - Max 1500");
}

TEST(WinchEcho, CableAndDirectionBitsMustMatch)
{
    AcquisitionParams params;
    params.pulsResolution = 1000;
    params.pulleysCircumference = 5000;
    params.cableType = 1;
    params.pulleyDir = 1;
    UpdateEncoderScale(params);
    LoggerReadback echo;
    echo.echoWordReadback = kEchoWord;
    echo.echoScaleReadback = 20480;
    // 0x10 is cable type 1 and 0x20 the direction bit. Dropping the latter below breaks the match
    // although word and scale still agree.
    echo.status = 0x30;
    EXPECT_TRUE(WinchEchoMatches(echo, params, 250));
    echo.status = 0x10;
    EXPECT_FALSE(WinchEchoMatches(echo, params, 250));
}

TEST(WinchEcho, VerificationPollsResendsFiveTimesThenWarnsOnce)
{
    // The first flag unset means poll again, and both set means done. A mismatch resends while the
    // retry count is below the limit, so 4 of 5 resends and 5 of 5 warns.
    EXPECT_EQ(NextVerifyStep(false, false, 0, 5), VerifyStep::Poll);
    EXPECT_EQ(NextVerifyStep(true, true, 3, 5), VerifyStep::Done);
    EXPECT_EQ(NextVerifyStep(true, false, 4, 5), VerifyStep::Resend);
    EXPECT_EQ(NextVerifyStep(true, false, 5, 5), VerifyStep::Warn);
}
