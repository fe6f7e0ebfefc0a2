/*
 * Checks the codec that turns a WindowStates into a block of 193 bytes and back, and the rule for
 * a valid placement. The block is one flag byte, 16 reserved bytes and four placements of 44 bytes
 * each: 1 + 16 + 4 * 44 = 193. Placements therefore begin at 17, 61, 105 and 149.
 */
#include <gtest/gtest.h>

#include "app/SharedBlocks.h"

namespace {

WindowPlacement Placement(std::int32_t length, std::int32_t left, std::int32_t top, std::int32_t right,
                          std::int32_t bottom)
{
    WindowPlacement p;
    p.length = length;
    p.showCmd = 1;
    p.left = left;
    p.top = top;
    p.right = right;
    p.bottom = bottom;
    return p;
}

TEST(WindowStatesCodec, EncodesEachPlacementAtItsOffsetLittleEndian)
{
    WindowStates states;
    states.writtenByProgram = 1;
    states.reserved[15] = 0xAB;
    states.mainWindow = Placement(44, 10, 20, 800, 600);
    states.depthMagnifier = Placement(44, -5, 0, 100, 100);
    states.scopeWindow = Placement(44, 0x01020304, 0, 1, 1);
    states.setupWindow.bottom = -1;

    const auto bytes = EncodeWindowStates(states);
    ASSERT_EQ(bytes.size(), 193u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[16], 0xAB);
    EXPECT_EQ(bytes[17], 44);        // main: length
    EXPECT_EQ(bytes[17 + 28], 10);   // main: left
    // -5 is 0xFFFFFFFB: the lowest byte, 0xFB, comes first and the highest, 0xFF, three bytes
    // later.
    EXPECT_EQ(bytes[61 + 28], 0xFB); // magnifier: left = -5
    EXPECT_EQ(bytes[61 + 31], 0xFF);
    EXPECT_EQ(bytes[105 + 28], 0x04); // scope: left, lowest byte first
    EXPECT_EQ(bytes[105 + 31], 0x01);
    // The last placement begins at 149 and its bottom takes bytes 40 to 43, so 149 + 43 = 192.
    EXPECT_EQ(bytes[192], 0xFF); // setup: last byte of bottom

    const WindowStates back = DecodeWindowStates(bytes);
    // Comparing the bytes again covers all encoded fields at once.
    EXPECT_EQ(EncodeWindowStates(back), bytes);
}

TEST(WindowStatesCodec, ShortInputFillsOnlyTheBytesItCovers)
{
    WindowStates start;
    start.scopeWindow = Placement(44, 1, 2, 3, 4);
    WindowStates written;
    written.writtenByProgram = 1;
    written.mainWindow = Placement(44, 5, 6, 700, 500);
    const auto full = EncodeWindowStates(written);

    // 61 bytes: flag, reserved and the main window only.
    const auto states = DecodeWindowStates(std::span(full.data(), 61), start);
    EXPECT_EQ(states.mainWindow.right, 700);
    EXPECT_EQ(states.scopeWindow.right, 3);
    // A cut in the middle of a field keeps the start value's remaining bytes.
    const auto cut = DecodeWindowStates(std::span(full.data(), 18), start);
    EXPECT_EQ(cut.mainWindow.length, 44);
    EXPECT_EQ(cut.mainWindow.right, 0);
}

struct ValidityCase
{
    std::int32_t length, left, top, right, bottom;
    bool valid;
};

class PlacementValidity : public ::testing::TestWithParam<ValidityCase>
{
};

TEST_P(PlacementValidity, LengthFrom1To999AndANonEmptyRectangle)
{
    const auto& c = GetParam();
    EXPECT_EQ(IsPlacementValid(Placement(c.length, c.left, c.top, c.right, c.bottom)), c.valid);
}

// Covers both sides of each length limit, then an all-zero rectangle, one without width (50 to 50)
// and one upside down (80 to 20).
INSTANTIATE_TEST_SUITE_P(
    Bounds, PlacementValidity,
    ::testing::Values(ValidityCase{0, 0, 0, 100, 100, false}, ValidityCase{1, 0, 0, 100, 100, true},
                      ValidityCase{44, 0, 0, 100, 100, true}, ValidityCase{999, 0, 0, 100, 100, true},
                      ValidityCase{1000, 0, 0, 100, 100, false}, ValidityCase{-44, 0, 0, 100, 100, false},
                      ValidityCase{44, 0, 0, 0, 0, false}, ValidityCase{44, 50, 0, 50, 100, false},
                      ValidityCase{44, 0, 80, 100, 20, false}));

} // namespace
