#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/BlockSnapshots.h"
#include "app/ZEV.h"

namespace {

// The run paths, the live readback and the logger's identity have no way in
// but their accessors, so that no caller can reach one field unguarded.
template <typename App>
concept ReachesPaths = requires(App& app) { app.pPaths; };
template <typename App>
concept ReachesReadback = requires(App& app) { app.pReadback; };
template <typename App>
concept ReachesDeviceIdentity = requires(App& app) { app.deviceIdentity; };
static_assert(!ReachesPaths<CZEV_App> && !ReachesReadback<CZEV_App> && !ReachesDeviceIdentity<CZEV_App>);

// The last commands sent and the spectrum buffers are reached only through
// accessors that take the lock: no public field and no way without a lock.
template <typename App>
concept ReachesSentCommandsUnlocked = requires(App& app) { app.buffers.pCmd8Buffer; };
template <typename App>
concept ReachesSpectraUnlocked = requires(App& app) { app.buffers.pSpectrumBuf1; };
template <typename App>
concept ReachesSentCommandsWithATemporaryLock = requires(App& app) { app.LastSent(BlocksLock{}); };
template <typename App>
concept ReachesSpectraWithATemporaryLock = requires(App& app) { app.Spectra(BlocksLock{}); };
static_assert(!ReachesSentCommandsUnlocked<CZEV_App> && !ReachesSpectraUnlocked<CZEV_App>);
static_assert(!ReachesSentCommandsWithATemporaryLock<CZEV_App> &&
              !ReachesSpectraWithATemporaryLock<CZEV_App>);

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

// The decoders and a replayed sample edit different fields of the readback at
// once: neither edit may undo the other's, and a reader sees each edit whole.
TEST_F(BlockAccess, EditsFromTwoThreadsAllLandAndEachIsSeenWhole)
{
    constexpr std::uint32_t kEdits = 100000;
    std::atomic<bool> go{false};
    std::thread decoder([&go] {
        while (!go) {
            std::this_thread::yield();
        }
        for (std::uint32_t i = 0; i < kEdits; ++i) {
            UpdateReadback([](LoggerReadback& rb) {
                ++rb.dataFrameSeq;
                ++rb.spectrumFrameSeq;
            });
        }
    });
    std::uint32_t tornReads = 0;
    go = true;
    for (std::uint32_t i = 0; i < kEdits; ++i) {
        UpdateReadback([](LoggerReadback& rb) { ++rb.statusFrameSeq; });
        const LoggerReadback seen = SnapshotReadback();
        tornReads += seen.dataFrameSeq != seen.spectrumFrameSeq ? 1 : 0;
    }
    decoder.join();
    EXPECT_EQ(tornReads, 0u);
    const LoggerReadback last = SnapshotReadback();
    EXPECT_EQ(last.dataFrameSeq, kEdits);
    EXPECT_EQ(last.statusFrameSeq, kEdits);
}

// A new run's data file and header file are set together while the record
// writer reads them, and a logger's description with its serial number while
// the About box reads them: no reader may pair one run or logger with another.
TEST_F(BlockAccess, ValuesSetTogetherAreNeverSeenApart)
{
    constexpr int kRuns = 2000;
    std::thread writer([] {
        for (int i = 0; i < kRuns; ++i) {
            const std::string run = "run" + std::to_string(i);
            UpdatePaths([&](PathSettings& paths) {
                paths.dataPath = run + ".qvd";
                paths.headerPath = run + ".hed";
            });
            ReplaceDeviceIdentity(DeviceIdentity{"logger " + run, run});
        }
    });
    int mismatches = 0;
    for (int i = 0; i < kRuns; ++i) {
        const PathSettings paths = SnapshotPaths();
        const std::string dataRun = paths.dataPath.substr(0, paths.dataPath.find('.'));
        mismatches += paths.headerPath.starts_with(dataRun) ? 0 : 1;
        const DeviceIdentity device = SnapshotDeviceIdentity();
        if (!device.deviceSerial.empty()) {
            mismatches += device.deviceDescription == "logger " + device.deviceSerial ? 0 : 1;
        }
    }
    writer.join();
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(SnapshotPaths().headerPath, "run1999.hed");
    EXPECT_EQ(SnapshotDeviceIdentity().deviceSerial, "run1999");
}

TEST_F(BlockAccess, ASecondRunStartsFromNothingTheFirstLeftBehind)
{
    theApp.run.firstRecordPending = true;
    theApp.run.newLogSetup = true;
    theApp.run.lastLogPointDepth = 12.5;
    theApp.run.lastWrittenDepth = 12.4;
    theApp.run.wrongDirection = true;
    theApp.run.waitLastDepth = true;
    theApp.run.validFrameCount = 7;
    theApp.run.stackCount = 3;
    theApp.run.downholeDataState = 1;
    theApp.run.elapsedMs = 5000;
    theApp.run.elapsedMsCopy = 5000;
    theApp.run.errorFrameCount = 2;
    theApp.run.writePos = 1080;
    theApp.run.readPos = 540;
    SetReplayDepth(3.25);

    ResetRunGlobals();

    EXPECT_FALSE(theApp.run.firstRecordPending);
    EXPECT_FALSE(theApp.run.newLogSetup);
    EXPECT_EQ(theApp.run.lastLogPointDepth, 0.0);
    EXPECT_EQ(theApp.run.lastWrittenDepth, kNoDepthWritten) << "no depth counts as already written";
    EXPECT_FALSE(theApp.run.wrongDirection);
    EXPECT_FALSE(theApp.run.waitLastDepth);
    EXPECT_EQ(theApp.run.validFrameCount, 0);
    EXPECT_EQ(theApp.run.stackCount, 0);
    EXPECT_EQ(theApp.run.downholeDataState, -1);
    EXPECT_EQ(theApp.run.elapsedMs, 0u);
    EXPECT_EQ(theApp.run.elapsedMsCopy, 0u);
    EXPECT_EQ(theApp.run.errorFrameCount, 0);
    EXPECT_EQ(theApp.run.writePos, 0);
    EXPECT_EQ(theApp.run.readPos, 0);
    EXPECT_EQ(SnapshotAcqState().replayDepth, 3.25) << "the replay position is the player's";
}

} // namespace
