/*
 * Checks the enabling rule by itself, with no window or shared state: three inputs give six flags.
 */
#include <gtest/gtest.h>

#include "setup/SetupEnabling.h"

TEST(SetupEnabling, TableByPowerRecordingAndLink)
{
    struct Row
    {
        bool powered, recording;
        int linkState;
        SetupEnabling expected;
    };
    // Unpowered, the first two flags are set at link states 16 and 32 but not at 15 or 4.
    const Row rows[] = {
        {true, false, 255, {false, false, true, true, true, true}},
        {true, true, 255, {false, false, false, false, false, false}},
        {false, false, 16, {true, true, true, true, false, false}},
        {false, false, 32, {true, true, true, true, false, false}},
        {false, false, 15, {false, false, true, true, false, false}},
        {false, false, 4, {false, false, true, true, false, false}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(EnablingFor(row.powered, row.recording, row.linkState), row.expected)
            << row.powered << row.recording << " " << row.linkState;
    }
}
