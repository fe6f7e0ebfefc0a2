#include <gtest/gtest.h>

#include <vector>

#include "app/BlockSnapshots.h"
#include "app/ZEV.h"

namespace {

class BlockAccess : public ::testing::Test
{
protected:
    void SetUp() override { theApp.ResetToStartValues(); }
    void TearDown() override { theApp.ResetToStartValues(); }
};

TEST_F(BlockAccess, AShortEhtTableIsPaddedSoThatEveryTemperatureStaysInside)
{
    ReplaceEhtOffsets(std::vector<std::uint8_t>(300, 9));
    const auto tables = SnapshotEhtOffsets();
    ASSERT_EQ(tables.size(), static_cast<std::size_t>(kEhtTables * kEhtTableSize));
    EXPECT_EQ(tables[299], 9);
    EXPECT_EQ(tables[300], 0);
    EXPECT_EQ(tables[static_cast<std::size_t>(EhtOffsetIndex(kEhtTables - 1, 255))], 0);
}

TEST_F(BlockAccess, AReplacedSondeTableIsWhatTheSnapshotsGive)
{
    SondeTable sondes;
    sondes.currentIndex = 4;
    sondes.records[4].SerialNumber = 1234;
    ReplaceSondeTable(sondes);
    EXPECT_EQ(CurrentSondeIndex(), 4);
    EXPECT_EQ(SnapshotSondes().records[4].SerialNumber, 1234);
}

TEST_F(BlockAccess, ASecondRunStartsFromNothingTheFirstLeftBehind)
{
    g_firstRecordPending = true;
    g_newLogSetup = true;
    g_lastLogPointDepth = 12.5;
    g_lastWrittenDepth = 12.4;
    g_wrongDirection = true;
    g_waitLastDepth = true;
    g_validFrameCount = 7;
    g_stackCount = 3;
    g_downholeDataState = 1;
    theApp.elapsedMs = 5000;
    theApp.elapsedMsCopy = 5000;
    theApp.errorFrameCount = 2;
    theApp.writePos = 1080;
    theApp.readPos = 540;
    SetReplayDepth(3.25);

    ResetRunGlobals();

    EXPECT_FALSE(g_firstRecordPending);
    EXPECT_FALSE(g_newLogSetup);
    EXPECT_EQ(g_lastLogPointDepth, 0.0);
    EXPECT_EQ(g_lastWrittenDepth, kNoDepthWritten) << "no depth counts as already written";
    EXPECT_FALSE(g_wrongDirection);
    EXPECT_FALSE(g_waitLastDepth);
    EXPECT_EQ(g_validFrameCount, 0);
    EXPECT_EQ(g_stackCount, 0);
    EXPECT_EQ(g_downholeDataState, -1);
    EXPECT_EQ(theApp.elapsedMs, 0u);
    EXPECT_EQ(theApp.elapsedMsCopy, 0u);
    EXPECT_EQ(theApp.errorFrameCount, 0);
    EXPECT_EQ(theApp.writePos, 0);
    EXPECT_EQ(theApp.readPos, 0);
    EXPECT_EQ(SnapshotAcqState().replayDepth, 3.25) << "the replay position is the player's";
}

} // namespace
