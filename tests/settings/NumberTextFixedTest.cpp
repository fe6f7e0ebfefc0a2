#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "settings/NumberText.h"

namespace {

// What the standard conversion writes: the exact binary value rounded to
// the nearest, a halfway value to the even digit.
std::string Exact(double value, int decimals)
{
    char buffer[400];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals).ptr;
    std::string text(buffer, end);
    if (decimals == 0 && std::isfinite(value)) {
        text.push_back('.');
    }
    return text;
}

TEST(FixedText, EveryValueReadsAsTheExactlyRoundedValue)
{
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.125,
                                  0.375,
                                  -0.625,
                                  2.5,
                                  3.5,
                                  -2.5, // exact halfway values
                                  0.005,
                                  0.015,
                                  1.005,
                                  -1.005,
                                  12.345,
                                  999.995, // decimal halfway values, not binary ones
                                  -0.001,
                                  -0.004999,
                                  0.004999,
                                  -999.25,
                                  1e14 + 0.125,
                                  1e15,
                                  1e300,
                                  -1e300,
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    // Values one unit in the last place either side of halfway points.
    for (double half : {0.005, 0.125, 10.045, 2.675, 1234.5675}) {
        values.push_back(std::nextafter(half, 0.0));
        values.push_back(std::nextafter(half, 1e9));
    }
    std::mt19937_64 random(24);
    std::uniform_real_distribution<double> spread(-20000.0, 20000.0);
    for (int i = 0; i < 200000; ++i) {
        values.push_back(spread(random));
    }
    for (int i = 0; i < 20000; ++i) { // hundredths and thousandths plus a half, as depths and rates are
        values.push_back((static_cast<int>(spread(random) * 100) + 0.5) / (i % 2 ? 100.0 : 1000.0));
    }
    for (int decimals = 0; decimals <= 8; ++decimals) {
        for (double value : values) {
            ASSERT_EQ(FormatFixed(value, decimals), Exact(value, decimals)) << value << " with " << decimals;
        }
    }
}

} // namespace
