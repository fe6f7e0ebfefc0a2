#include <gtest/gtest.h>

#include "app/AcquisitionTiming.h"

namespace {

struct TimingCase
{
    int divisor;
    int traceLength;
    int timeIntervalMs;
    int depthIntervalCm;
    bool useComputedPeriod;
    int periodMs;
    double maxSpeed;
    const char* baudText;
};

TEST(AcquisitionTiming, PeriodSpeedAndBaudTextFollowTheLinkSettings)
{
    const TimingCase cases[] = {
        // 525 bytes at 3125 B/s: 184 ms, floored to 250; speed from the computed 184 ms.
        {20, 1, 500, 10, true, 250, 10 * 600.0 / 184.0, "31250"},
        // 1037 bytes at 3125 B/s: 347.84 ms, cut to 347.
        {20, 2, 500, 10, true, 347, 10 * 600.0 / 347.84, "31250"},
        // The time interval sets the speed when the computed period is not asked for.
        {20, 2, 500, 10, false, 347, 10 * 600.0 / 500.0, "31250"},
        // No spectrum: 13 bytes at 15625 B/s is far below the floor.
        {4, 0, 1000, 20, false, 250, 20 * 600.0 / 1000.0, "156250"},
        // A time interval of 0 gives no speed.
        {10, 1, 0, 10, false, 250, 0.0, "62500"},
        // A divisor the link does not know leaves the text as the caller gave it.
        {11, 1, 250, 5, false, 250, 5 * 600.0 / 250.0, "unchanged"},
    };
    for (const auto& c : cases) {
        AcquisitionParams params;
        params.upBaudDivisor = c.divisor;
        params.traceLength = c.traceLength;
        params.timeInterval = static_cast<std::uint16_t>(c.timeIntervalMs);
        params.depthInterval = static_cast<std::uint16_t>(c.depthIntervalCm);
        std::string baud = "unchanged";
        const AcquisitionTiming timing = ComputeAcquisitionTiming(params, baud, c.useComputedPeriod);
        SCOPED_TRACE(testing::Message() << "divisor " << c.divisor << ", trace length " << c.traceLength);
        EXPECT_EQ(timing.periodMs, c.periodMs);
        EXPECT_NEAR(timing.maxSpeed, c.maxSpeed, 1e-9);
        EXPECT_EQ(baud, c.baudText);
    }
}

TEST(AcquisitionTiming, TheWorkedExampleGivesAbout32MetresPerMinute)
{
    AcquisitionParams params;
    params.upBaudDivisor = 20;
    params.traceLength = 1;
    params.depthInterval = 10;
    std::string baud;
    EXPECT_NEAR(ComputeAcquisitionTiming(params, baud, true).maxSpeed, 32.6, 0.05);
}

} // namespace
