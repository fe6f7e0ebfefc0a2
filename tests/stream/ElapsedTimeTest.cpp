/*
 * Checks the two texts made from an elapsed time in milliseconds: the live one keeps two hour
 * digits, the replay one keeps them all.
 */
#include <gtest/gtest.h>

#include "stream/ElapsedTime.h"

namespace {

TEST(ElapsedTime, LiveTextCutsEveryFieldToTwoDigits)
{
    struct Row
    {
        std::uint32_t ms;
        const char* text;
    } rows[] = {
        {0, "00:00:00"},
        {999, "00:00:00"},
        {59'999, "00:00:59"},
        {61'000, "00:01:01"},
        {3'600'000, "01:00:00"},
        {3'599'999, "00:59:59"},
        {45'296'000, "12:34:56"},
        {359'999'000, "99:59:59"},
        {360'000'000, "00:00:00"},
        {363'661'000, "01:01:01"},
        {4'294'967'295u, "93:02:47"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(ElapsedTextLive(r.ms), r.text) << r.ms;
    }
}

TEST(ElapsedTime, ReplayTextKeepsEveryHourDigit)
{
    struct Row
    {
        std::uint32_t ms;
        const char* text;
    } rows[] = {
        {59'999, "00:00:59"},
        {3'600'000, "01:00:00"},
        {360'000'000, "100:00:00"},
        {4'294'967'295u, "1193:02:47"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(ElapsedTextReplay(r.ms), r.text) << r.ms;
    }
}

} // namespace
