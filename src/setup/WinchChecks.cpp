/*
 * Holds the winch page's decisions as functions that work only on their arguments: range checks
 * and their messages, unit conversion, comparison of the logger's echo, and the next step of the
 * verification.
 */
#include "setup/WinchChecks.h"

#include <cmath>

// The ranges come first, so the combination is tested only with two values that are each in range.
WinchVerdict CheckWinch(int pulses, int circumferenceTenths)
{
    if (pulses < kMinResolution || pulses > kMaxResolution) {
        return WinchVerdict::BadResolution;
    }
    if (circumferenceTenths < kMinCircumference || circumferenceTenths > kMaxCircumference) {
        return WinchVerdict::BadCircumference;
    }
    if (!WheelEncoderValid(pulses, circumferenceTenths)) {
        return WinchVerdict::BadCombination;
    }
    return WinchVerdict::Accepted;
}

std::string WinchVerdictText(WinchVerdict verdict)
{
    switch (verdict) {
    case WinchVerdict::BadResolution:
        return "Bad entered value.\nMin 500 - Max 10000";
    case WinchVerdict::BadCircumference:
        return "Bad entered value.\nMin 250 - Max 1500";
    case WinchVerdict::BadCombination:
        return "Bad wheel/encoder combination";
    case WinchVerdict::Accepted:
        break;
    }
    return {};
}

int CircumferenceTenths(double millimetres)
{
    // Far outside any range the checks accept, and never undefined.
    if (!std::isfinite(millimetres) || std::fabs(millimetres) > 1e8) {
        return -1;
    }
    // Rounds to the nearest tenth: 149.96 mm gives 1500, where truncation would give 1499.
    return static_cast<int>(std::lround(millimetres * 10.0));
}

bool WinchEchoMatches(const LoggerReadback& readback, const AcquisitionParams& params,
                      std::uint16_t maxCountsPerCm)
{
    // Cable type 1 with a nonzero direction gives 0x10 + 0x20 = 0x30; other status bits are masked
    // out below.
    const int bits = params.cableType * 16 + (params.pulleyDir != 0 ? 0x20 : 0);
    const std::int32_t scale =
        EncoderScaleSent(params.pulsResolution, params.pulleysCircumference, maxCountsPerCm);
    return (readback.status & 0x30) == bits && readback.echoWordReadback == params.echoWord &&
           readback.echoScaleReadback == scale;
}

VerifyStep NextVerifyStep(bool newFrame, bool matches, unsigned resendsMade, unsigned maxResends)
{
    // Without a new frame, even a match is ignored.
    if (!newFrame) {
        return VerifyStep::Poll;
    }
    if (matches) {
        return VerifyStep::Done;
    }
    // With a limit of 5, a mismatch after 4 resends asks for another, and after 5 for the warning.
    return resendsMade < maxResends ? VerifyStep::Resend : VerifyStep::Warn;
}
