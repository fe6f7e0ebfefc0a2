/*
 * Checks the arithmetic behind the LAS dialog's fields without opening a dialog. Tables of cases
 * run through the functions that store or step a counting window's bounds and through the one that
 * holds a depth entry within the run. The functions take and return plain values, so the cases
 * share no state and their order is free.
 */
#include <gtest/gtest.h>

#include "export/LasEntryLimits.h"

namespace {

// One stored bound: the pair before, the value typed, and the pair after. Both ends are compared,
// since storing one bound may push the other.
struct BoundCase
{
    const char* name;
    bool isStart;
    LasWindowBounds before;
    double typed;
    bool clamp;
    LasWindowBounds after;
};

TEST(LasWindowBoundsTest, TypedBoundsAreClampedAndKeepTheGapToTheOtherBound)
{
    // The gap is 0.01. A lower bound typed as 5.0 is held to 2.99, which passes the upper bound of
    // 1.0, so that one is pushed to 3.0. With clamp false the range is not applied, and 3.2 stays
    // 3.2, but the gap still is: 1.2 against 1.0 gives 1.2 and 1.21.
    const BoundCase cases[] = {
        {"lower above range", true, {0.06, 1.0}, 5.0, true, {2.99, 3.0}},
        {"lower below range", true, {0.5, 1.0}, 0.0, true, {0.06, 1.0}},
        {"lower inside", true, {0.06, 1.0}, 0.5, true, {0.5, 1.0}},
        {"lower meets upper", true, {0.06, 1.0}, 1.0, true, {1.0, 1.01}},
        {"upper below range", false, {1.0, 2.0}, 0.01, true, {0.06, 0.07}},
        {"upper above range", false, {1.0, 2.0}, 7.0, true, {1.0, 3.0}},
        {"upper inside", false, {1.0, 2.0}, 1.5, true, {1.0, 1.5}},
        {"spin release stores unclamped", false, {0.5, 2.0}, 3.2, false, {0.5, 3.2}},
        {"spin release keeps the gap", true, {0.06, 1.0}, 1.2, false, {1.2, 1.21}},
    };
    for (const BoundCase& c : cases) {
        const LasWindowBounds got = c.isStart ? StoreWindowStart(c.before, c.typed, c.clamp)
                                              : StoreWindowEnd(c.before, c.typed, c.clamp);
        EXPECT_NEAR(got.start, c.after.start, 1e-9) << c.name;
        EXPECT_NEAR(got.end, c.after.end, 1e-9) << c.name;
    }
}

TEST(LasWindowBoundsTest, SpinStepsMoveByOneHundredthWithinTheRange)
{
    // The second argument picks the lower bound, the third steps upward. The limits differ by the
    // gap: 0.06 to 2.99 for the lower bound, 0.07 to 3.00 for the upper.
    EXPECT_NEAR(StepWindowBound(2.99, true, true), 2.99, 1e-9);
    EXPECT_NEAR(StepWindowBound(1.00, true, true), 1.01, 1e-9);
    EXPECT_NEAR(StepWindowBound(0.06, true, false), 0.06, 1e-9);
    EXPECT_NEAR(StepWindowBound(3.00, false, true), 3.00, 1e-9);
    EXPECT_NEAR(StepWindowBound(0.07, false, false), 0.07, 1e-9);
    EXPECT_NEAR(StepWindowBound(2.00, false, false), 1.99, 1e-9);
}

struct DepthCase
{
    LasDepthSpan span;
    bool isFrom;
    double entry;
    double toDepth;
    double expected;
};

TEST(LasDepthRangeTest, EntriesOutsideTheRunAreHeldWithinIt)
{
    // An up run starts at its greater depth and has a negative step. An entry on the wrong side of
    // the other end lands one step from it: From 11.0 with To 10.5 becomes 10.4, and in the up run
    // To 13.0 becomes 11.9.
    const LasDepthSpan down{10.0, 12.0, 0.1};
    const LasDepthSpan up{12.0, 10.0, -0.1};
    const DepthCase cases[] = {
        {down, true, 9.0, 12.0, 10.0},  {down, false, 13.0, 12.0, 12.0}, {down, false, 8.0, 12.0, 10.1},
        {down, true, 11.0, 10.5, 10.4}, {down, true, 11.0, 12.0, 11.0},  {up, true, 13.0, 10.0, 12.0},
        {up, true, 9.0, 10.0, 10.1},    {up, false, 9.0, 10.0, 10.0},    {up, false, 13.0, 10.0, 11.9},
        {up, false, 11.0, 10.0, 11.0},
    };
    for (const DepthCase& c : cases) {
        const LasDepthCheck check = CheckLasDepth(c.span, c.entry, c.isFrom, c.toDepth);
        EXPECT_NEAR(check.value, c.expected, 1e-9) << c.entry << (c.isFrom ? " from" : " to");
        // The exact comparison works because rows that need no correction repeat the entry's own
        // literal as the expected value.
        EXPECT_EQ(check.corrected, c.expected != c.entry);
    }
}

TEST(LasDepthRangeTest, ACorrectionNamesTheRunsFirstAndLastDepth)
{
    // The message rounds the span to two decimals: 10.004 reads 10.00 and 11.996 reads 12.00.
    const LasDepthCheck check = CheckLasDepth({10.004, 11.996, 0.1}, 9.0, true, 12.0);
    EXPECT_EQ(check.message, "Bad entry value (begining 10.00 ending 12.00) \n");
    EXPECT_TRUE(CheckLasDepth({10.0, 12.0, 0.1}, 11.0, true, 12.0).message.empty());
}

// The dialog shows centimetres: an entry with more decimals is taken as it
// shows, so that no line can lie past the bound the operator sees; one that
// shows inside the span is no correction.
TEST(LasDepthRangeTest, AnEntryIsTakenAsTheDialogShowsIt)
{
    const LasDepthSpan down{10.0, 12.0, 0.1};
    const struct
    {
        bool isFrom;
        double entry;
        double expected;
    } cases[] = {{true, 11.004, 11.0},
                 {true, 11.006, 11.01},
                 {true, 9.996, 10.0},
                 {false, 12.004, 12.0},
                 {false, 10.7449, 10.74}};
    for (const auto& c : cases) {
        const LasDepthCheck check = CheckLasDepth(down, c.entry, c.isFrom, 12.0);
        EXPECT_DOUBLE_EQ(check.value, c.expected) << c.entry;
        // 9.996 lies before the span's start of 10.0, yet it rounds to 10.00 and so counts as
        // inside.
        EXPECT_FALSE(check.corrected) << c.entry;
    }
}

} // namespace
