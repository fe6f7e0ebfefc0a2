/*
 * Formats milliseconds as hours, minutes and seconds; the live and the replay text share the split
 * and differ only in how they print the hours.
 */
#include "stream/ElapsedTime.h"

#include <cstdio>

namespace {

struct Fields
{
    std::uint32_t hours;
    std::uint32_t minutes;
    std::uint32_t seconds;
};

Fields SplitSeconds(std::uint32_t ms)
{
    // Fractions of a second are dropped, not rounded: 3725999 ms becomes 3725 s, shown as
    // 01:02:05.
    std::uint32_t t = ms / 1000;
    const std::uint32_t hours = t / 3600;
    t -= hours * 3600;
    const std::uint32_t minutes = t / 60;
    return {hours, minutes, t - minutes * 60};
}

std::string LastTwoDigits(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02u", static_cast<unsigned>(value % 100));
    return text;
}

} // namespace

std::string ElapsedTextLive(std::uint32_t ms)
{
    const Fields f = SplitSeconds(ms);
    return LastTwoDigits(f.hours) + ":" + LastTwoDigits(f.minutes) + ":" + LastTwoDigits(f.seconds);
}

std::string ElapsedTextReplay(std::uint32_t ms)
{
    const Fields f = SplitSeconds(ms);
    char hours[16];
    // Two digits is a minimum width here; 32-bit milliseconds reach 1193 hours at most, which fits
    // the buffer.
    std::snprintf(hours, sizeof hours, "%02u", static_cast<unsigned>(f.hours));
    return std::string(hours) + ":" + LastTwoDigits(f.minutes) + ":" + LastTwoDigits(f.seconds);
}
