// The box raised when the logger stays away names the last depth.
#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <string>

#include "link/USB.h"

namespace {

// Under de_DE a text that followed LC_NUMERIC would read 1234,50. The value -3.125 is exact in
// binary, so it is a true tie and the expected -3.12 is rounding to even.
TEST(IoErrorText, DepthHasTwoDecimalsAndADecimalPointUnderAnyLocale)
{
    const struct
    {
        double depth;
        const char* text;
    } cases[] = {
        {0.0, "I/O USB error.\nApplication stopped at 0.00m."},
        {1234.5, "I/O USB error.\nApplication stopped at 1234.50m."},
        {-3.125, "I/O USB error.\nApplication stopped at -3.12m."},
        {std::numeric_limits<double>::quiet_NaN(), "I/O USB error.\nApplication stopped at  --- m."},
    };
    // Copied into a string because a later setlocale call may overwrite the returned buffer.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "no decimal-comma locale installed; scripts/setup generates de_DE.UTF-8";
    }
    for (const auto& c : cases) {
        EXPECT_EQ(CUSB::IoErrorText(c.depth), c.text) << c.depth;
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
}

} // namespace
