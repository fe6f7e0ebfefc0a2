/*
 * Works out how long one frame takes on the link and how fast the cable may then move. The trace
 * length picks the frame size and the baud divisor the byte rate; together they give the period,
 * and the period with the depth interval gives the speed.
 */
#include "app/AcquisitionTiming.h"

namespace {

constexpr double kLinkClockHz = 625000.0;
constexpr double kBitsPerByte = 10.0; // start, eight data bits, stop
constexpr double kFrameOverheadMs = 16.0;
constexpr int kShortestPeriodMs = 250;

double FrameBytes(int traceLength)
{
    switch (traceLength) {
    case 1:
        return 525.0;
    case 2:
        return 1037.0;
    default:
        return 13.0;
    }
}

} // namespace

const char* BaudTextFor(int divisor)
{
    switch (divisor) {
    case 4:
        return "156250";
    case 5:
        return "125000";
    case 6:
        return "104167";
    case 7:
        return "89286";
    case 8:
        return "78125";
    case 9:
        return "69444";
    case 10:
        return "62500";
    case 12:
        return "52083";
    case 15:
        return "41667";
    case 20:
        return "31250";
    default:
        return nullptr;
    }
}

AcquisitionTiming ComputeAcquisitionTiming(const AcquisitionParams& params, std::string& baudText,
                                           bool useComputedPeriod)
{
    AcquisitionTiming timing;
    const double bytesPerSecond = kLinkClockHz / params.upBaudDivisor / kBitsPerByte;
    // With divisor 20 the link carries 3125 bytes a second, so trace length 2 takes 1037 / 3125 s
    // = 331.84 ms plus 16, or 347.84 ms, reported as 347. Trace length 1 gives 184 ms and is
    // raised to 250.
    const double computedMs = FrameBytes(params.traceLength) / bytesPerSecond * 1000.0 + kFrameOverheadMs;
    timing.periodMs = computedMs >= kShortestPeriodMs ? static_cast<int>(computedMs) : kShortestPeriodMs;
    if (const char* text = BaudTextFor(params.upBaudDivisor)) {
        baudText = text;
    }
    const double periodForSpeed = useComputedPeriod ? computedMs : params.timeInterval;
    // A time interval of 0 would divide by zero, so the speed then stays 0. The factor 600 turns
    // cm per ms into m/min.
    if (periodForSpeed > 0.0) {
        timing.maxSpeed = params.depthInterval * 600.0 / periodForSpeed;
    }
    return timing;
}
