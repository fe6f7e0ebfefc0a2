#include <gtest/gtest.h>

#include "settings/NumberText.h"

namespace {

// Texts at the edge of what a number is, as a settings or header file might
// hold them after a hand edit or damage. A word for infinity or a number
// beyond double must not come through: an infinity would spread into every
// value computed from it.
TEST(NumberText, EdgeTextsReadAsTheirLeadingNumberOrZero)
{
    const struct
    {
        const char* text;
        double asDouble;
        int asInt;
    } cases[] = {
        {"inf", 0.0, 0},      {"-Infinity", 0.0, 0}, {"nan", 0.0, 0},  {"1e999", 0.0, 1},
        {"-1e999", 0.0, -1},  {"1e-400", 0.0, 1},    {"-0", 0.0, 0},   {" 12 ", 12.0, 12},
        {"\t-3.5", -3.5, -3}, {"12abc", 12.0, 12},   {"0x10", 0.0, 0}, {"+-1", 0.0, 0},
        {".5", 0.5, 0},       {"-.5e1", -5.0, 0},    {"1,5", 1.0, 1},  {"", 0.0, 0},
        {"1e308", 1e308, 1},  {"-", 0.0, 0},         {"e5", 0.0, 0},   {"3e", 3.0, 3},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ParseDoublePrefix(c.text), c.asDouble) << '"' << c.text << '"';
        EXPECT_EQ(ParseIntPrefix(c.text), c.asInt) << '"' << c.text << '"';
    }
}

} // namespace
