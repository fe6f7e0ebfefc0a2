/*
 * Checks two colour ramps: the 256-level log palette, interpolated between its points, and the
 * colour of the speed display near its maximum. Both tests compare exact colours, so the rounding
 * of the ramps counts too.
 */
#include <gtest/gtest.h>

#include "ui/depthpanel/SpeedColour.h"
#include "ui/palette/LogPalette.h"

namespace {

TEST(LogPalette, LevelsRunBetweenThePointsAndBeyondToBlackAndWhite)
{
    PaletteDefinition palette;
    // Two points share level 20 to make a jump: the ramp from 10 climbs towards red 200, while
    // level 20 itself and the ramp to 200 start from the second point, green 50.
    palette.points = {PalettePoint{10, 100, 0, 0}, PalettePoint{20, 200, 0, 0}, PalettePoint{20, 0, 50, 0},
                      PalettePoint{200, 0, 50, 250}};
    const LogPaletteTable table = MakeLogPalette(palette);
    struct Case
    {
        int level;
        QRgb colour;
    };
    // Level 5 lies half way from black at 0 to red 100 at 10, giving 50. Level 227 is 27/55 of the
    // way from 200 to white: green 50 + 205 x 27/55 = 150.6 is cut to 150.
    const Case cases[] = {
        {0, qRgb(0, 0, 0)},      {5, qRgb(50, 0, 0)},        {10, qRgb(100, 0, 0)},
        {15, qRgb(150, 0, 0)},   {20, qRgb(0, 50, 0)},       {110, qRgb(0, 50, 125)},
        {200, qRgb(0, 50, 250)}, {255, qRgb(255, 255, 255)}, {227, qRgb(125, 150, 252)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table[c.level].colour, c.colour) << c.level;
    }
    EXPECT_EQ(table[77].grey, qRgb(77, 77, 77));
}

TEST(SpeedLook, YellowThenThroughOrangeToRedAndBlinkingInDepthModes)
{
    struct Case
    {
        double speed;
        bool depthMode;
        COLORREF colour;
        bool blink;
    };
    // With a maximum of 10 the ramp starts at 8.5. At 9.0 the green has fallen from 255 to 127.
    const Case cases[] = {
        {8.5, true, RGB(255, 255, 0), false}, // the maximum - 1.5 is still yellow
        {-8.0, true, RGB(255, 255, 0), false},  {9.0, true, RGB(255, 127, 0), false}, // orange half way
        {10.0, true, RGB(255, 0, 0), true},                                           // beyond the ramp
        {50.0, false, RGB(255, 255, 0), false}, // time mode stays yellow
    };
    for (const Case& c : cases) {
        const SpeedLook look = LookForSpeed(c.speed, 10.0, c.depthMode);
        EXPECT_EQ(look.colour, c.colour) << c.speed;
        EXPECT_EQ(look.blink, c.blink) << c.speed;
    }
}

} // namespace
