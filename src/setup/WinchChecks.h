#pragma once
#include <cstdint>
#include <string>

#include "app/AcquisitionBlocks.h"

// What the winch page makes of a wheel before anything is stored or sent.
enum class WinchVerdict
{
    Accepted,
    BadResolution,
    BadCircumference,
    BadCombination,
};

constexpr int kMinResolution = 500, kMaxResolution = 10000;
constexpr int kMinCircumference = 2500, kMaxCircumference = 15000; // 0.1 mm

// Every path to a wheel setting (typing, Enter, "&Set", the arrows) asks this
// one question, so that no path stores a wheel the logger cannot count with.
WinchVerdict CheckWinch(int pulses, int circumferenceTenths);
// The operator's message for a refusal; empty for Accepted.
std::string WinchVerdictText(WinchVerdict verdict);

// A circumference typed in millimetres as the tenths the settings keep,
// rounded to the nearest tenth so that 250.3 is not read as 250.2.
int CircumferenceTenths(double millimetres);

// The logger's echo of command 0x01 as the settings expect it: the cable and
// direction bits of the status byte, the echo word and the scale sent.
bool WinchEchoMatches(const LoggerReadback& readback, const AcquisitionParams& params,
                      std::uint16_t maxCountsPerCm);

// One tick of the echo verification.
enum class VerifyStep
{
    Poll,   // no frame since the start: look again soon
    Done,   // the echo matches
    Resend, // differs: send again and wait
    Warn,   // differs after the last resend: tell the operator once
};
VerifyStep NextVerifyStep(bool newFrame, bool matches, unsigned resendsMade, unsigned maxResends);
