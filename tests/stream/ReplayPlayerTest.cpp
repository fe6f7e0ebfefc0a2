#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "StreamFixture.h"
#include "app/BlockSnapshots.h"
#include "platform/WorkerThread.h"
#include "stream/ElapsedTime.h"
#include "stream/ReplayDisplay.h"
#include "stream/ReplayPace.h"
#include "stream/ReplayPlayer.h"
#include "support/ConditionWait.h"
#include "support/ManualPace.h"

namespace {

using namespace std::chrono_literals;

struct PaceCase
{
    std::int32_t step;
    std::int32_t logMode;
    int slider;
    std::int32_t scale;
    std::int64_t expectedMs;
};

const PaceCase kPaceCases[] = {{10, 11, 50, 100, 5},
                               {10, 11, 25, 100, 130},
                               {10, 11, 1, 100, 250},
                               {10, 11, 1, 25, 750},
                               {10, 11, 25, 25, 390},
                               {10, 11, 50, 500, 5},
                               {10, 11, 1, 500, 125},
                               {20, 12, 1, 100, 500},
                               {5, 12, 1, 100, 125},
                               // The time mode ignores the step.
                               {1000, 10, 1, 100, 250}};

class ReplayPaceTable : public ::testing::TestWithParam<PaceCase>
{
};

TEST_P(ReplayPaceTable, Interval)
{
    const PaceCase& c = GetParam();
    const auto factor = ReplayStepFactor(c.step, c.logMode);
    ASSERT_TRUE(factor);
    EXPECT_EQ(ReplayInterval(*factor, 50, c.slider, c.scale), std::chrono::milliseconds(c.expectedMs));
}

INSTANTIATE_TEST_SUITE_P(Pace, ReplayPaceTable, ::testing::ValuesIn(kPaceCases));

TEST(ReplayPaceRefusal, BadSteps)
{
    EXPECT_FALSE(ReplayStepFactor(0, 11));
    EXPECT_FALSE(ReplayStepFactor(-10, 11));
    EXPECT_FALSE(ReplayStepFactor(-10, 10));
    EXPECT_FALSE(ReplayStepFactor(kMaxReplayStepCm + 1, 11));
    EXPECT_FALSE(ReplayStepFactor(INT32_MAX, 12));
    // The largest accepted step still gives a finite, positive wait.
    const auto longest = ReplayInterval(*ReplayStepFactor(kMaxReplayStepCm, 11), 50, 1, 25);
    EXPECT_GT(longest.count(), 0);
}

// Keeps what the player hands over: the depth of every record shown, and the
// reason of every end.
class RecordingDisplay : public ReplayDisplay
{
public:
    void DisplayReplaySample(const ReplayedValues&, std::span<const std::uint8_t> buffer1) override
    {
        // The player has put the record's head into the shared blocks first.
        const double depth = SnapshotAcqState().replayDepth;
        std::lock_guard lock(mutex_);
        depths_.push_back(depth);
        blockBytes_.push_back(buffer1.size());
    }
    void ReplayReachedEnd(const std::string& reason) override
    {
        std::lock_guard lock(mutex_);
        ends_.push_back(reason);
    }

    std::vector<double> Depths() const
    {
        std::lock_guard lock(mutex_);
        return depths_;
    }
    std::vector<std::size_t> BlockBytes() const
    {
        std::lock_guard lock(mutex_);
        return blockBytes_;
    }
    std::vector<std::string> Ends() const
    {
        std::lock_guard lock(mutex_);
        return ends_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<double> depths_;
    std::vector<std::size_t> blockBytes_;
    std::vector<std::string> ends_;
};

constexpr int kRunRecords = 6;

// Depth of record `index`: 1 m, then a metre apart.
std::int32_t DepthMm(int index)
{
    return 1000 * (index + 1);
}

// The depths that records first..last (inclusive) show.
std::vector<double> Depths(int first, int last)
{
    std::vector<double> depths;
    for (int i = first; i <= last; ++i) {
        depths.push_back(DepthMm(i) / 1000.0);
    }
    return depths;
}

// One player with its own display and pace, from a rewound run.
struct PlayerSession
{
    PlayerSession()
    {
        theApp.run.readPos = 0;
        theApp.pStateFlags->playerMode = true;
        theApp.pStateFlags->playerAtEnd = false;
    }
    RecordingDisplay display;
    ManualPace pace;
    ReplayPlayer player{display, pace};
};

// A run of kRunRecords on disk and a player with the test's pace, a 10 cm
// depth run opened for replay as the main window's opening leaves it.
class ReplayPlayerTest : public StreamTest
{
protected:
    void SetUp() override
    {
        StreamTest::SetUp();
        theApp.pStateFlags->replayMode = true;
        SetHeader(10, 11);
        SetScale(100);
        std::vector<Bytes> records;
        for (int i = 0; i < kRunRecords; ++i) {
            records.push_back(RunRecordBytes(DepthMm(i), 1, 100u * i, static_cast<std::uint16_t>(i)));
        }
        ASSERT_TRUE(WriteRunFile(records));
        NewSession();
    }
    void TearDown() override
    {
        session_.reset();
        theApp.link.exitRequested = false;
        StreamTest::TearDown();
    }

    void NewSession()
    {
        session_.reset();
        session_ = std::make_unique<PlayerSession>();
    }
    ReplayPlayer& Player() { return session_->player; }
    ManualPace& Pace() { return session_->pace; }
    RecordingDisplay& Display() { return session_->display; }

    static void SetHeader(std::int32_t step, std::int32_t logMode)
    {
        UpdateWellHeader([&](WellHeaderBlock& block) {
            block.step = step;
            block.LogMode = logMode;
        });
    }
    static void SetScale(std::int32_t vScale)
    {
        UpdateParams([&](AcquisitionParams& block) { block.vScale = vScale; });
    }

    void Start()
    {
        ASSERT_EQ(Player().Start(), "");
        ASSERT_TRUE(theApp.pStateFlags->playerRunning);
    }

    // Lets `records` more records through and waits until the player has
    // shown them: then it asks for the wait after the last one. Holds for
    // the first thread of a session, whose waits all end by a release.
    void Step(int records)
    {
        Pace().Release(records);
        const std::size_t waits = static_cast<std::size_t>(Pace().ReleasedTotal()) + 1;
        ASSERT_TRUE(WaitFor([&] { return Pace().Asked().size() >= waits; }));
    }

    // Lets every record through and waits until the player has read past the
    // last one.
    void PlayToTheEnd()
    {
        Pace().Release(kRunRecords + 1);
        ASSERT_TRUE(WaitFor([] { return theApp.pStateFlags->playerAtEnd.load(); }));
        ASSERT_TRUE(WaitEnded());
    }

    bool WaitEnded()
    {
        return WaitFor([this] {
            const auto thread = Player().Thread();
            return !thread || thread->HasEnded();
        });
    }

    std::unique_ptr<PlayerSession> session_;
};

TEST_F(ReplayPlayerTest, PlaysEveryRecordInOrderAndRewindsAtTheEnd)
{
    Start();
    PlayToTheEnd();
    EXPECT_EQ(Display().Depths(), Depths(0, kRunRecords - 1));
    // Only the first block goes to the displays, as a live sample's does.
    EXPECT_EQ(Display().BlockBytes(), std::vector<std::size_t>(kRunRecords, 512));
    EXPECT_EQ(Display().Ends(), std::vector<std::string>{""});
    EXPECT_FALSE(theApp.pStateFlags->playerRunning);
    EXPECT_FALSE(theApp.pStateFlags->playerMode);
    EXPECT_EQ(theApp.run.readPos, 0);
    // The elapsed time of the last record is what the bar's counter shows.
    EXPECT_EQ(SnapshotSample().elapsedText, ElapsedTextReplay(100u * (kRunRecords - 1)));
}

// Every wait takes the slider, the scale and the run's step as they stand
// then: moving the slider in the middle of a run changes the next wait.
TEST_F(ReplayPlayerTest, EachWaitFollowsTheSliderTheScaleAndTheStep)
{
    for (const PaceCase& c : kPaceCases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " mode " << c.logMode << " slider "
                                        << c.slider << " scale " << c.scale);
        NewSession();
        SetHeader(c.step, c.logMode);
        SetScale(c.scale);
        Player().SetSliderPos(c.slider);
        Start();
        // The wait before the first record, then the one after it, are both
        // asked for before the slider moves.
        Step(1);
        Player().SetSliderPos(ReplayPlayer::kSliderMax);
        SetScale(100);
        Step(1);
        Player().Stop();
        ASSERT_TRUE(WaitEnded());
        const auto asked = Pace().Asked();
        ASSERT_GE(asked.size(), 3u);
        EXPECT_EQ(asked[0], std::chrono::milliseconds(c.expectedMs));
        EXPECT_EQ(asked[1], std::chrono::milliseconds(c.expectedMs));
        const std::int64_t fastestUs = c.logMode == 10 ? 5000 : 500 * c.step;
        EXPECT_EQ(asked[2], std::chrono::microseconds(fastestUs));
    }
}

struct StopCase
{
    int recordsBefore;
    // The stop comes while a released record is being read, not in a wait.
    bool racingARead;
};

// Stop and Start again go on with the record after the last one shown: none
// is skipped and none shown twice, wherever the stop lands. Only one thread
// reads at a time: the stopped one has ended before the next one starts.
TEST_F(ReplayPlayerTest, StopThenStartGoesOnWithoutAGapOrARepeat)
{
    const StopCase cases[] = {{0, false},
                              {1, false},
                              {3, false},
                              {kRunRecords, false},
                              {0, true},
                              {2, true},
                              {kRunRecords - 1, true}};
    for (const StopCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.recordsBefore << (c.racingARead ? " racing" : " waiting"));
        NewSession();
        Start();
        Step(c.recordsBefore);
        if (c.racingARead) {
            Pace().Release(1);
        }
        Player().Stop();
        const auto stopped = Player().Thread();
        ASSERT_EQ(Player().Start(), "");
        EXPECT_TRUE(stopped->HasEnded());
        EXPECT_NE(Player().Thread(), stopped);
        PlayToTheEnd();
        EXPECT_EQ(Display().Depths(), Depths(0, kRunRecords - 1));
    }
}

// A rewind while a record is being read wins over that record: the run waits
// at its start, and the next Start shows the first record again.
TEST_F(ReplayPlayerTest, RewindWhilePlayingStartsAgainAtTheFirstRecord)
{
    Start();
    Step(2);
    Pace().Release(1);
    Player().Rewind();
    Player().Stop();
    ASSERT_TRUE(WaitEnded());
    EXPECT_EQ(theApp.run.readPos, 0);
    const std::size_t before = Display().Depths().size();
    ASSERT_GE(before, 2u);
    ASSERT_LE(before, 3u);

    Start();
    PlayToTheEnd();
    const std::vector<double> shown = Display().Depths();
    EXPECT_EQ(std::vector<double>(shown.begin() + static_cast<std::ptrdiff_t>(before), shown.end()),
              Depths(0, kRunRecords - 1));
}

// A stopped player reads nothing more: it ends in its wait, the run stays
// where it was, and nothing says the run ended.
TEST_F(ReplayPlayerTest, StopEndsThePlayerInItsWaitWithoutReading)
{
    Start();
    Step(2);
    const std::int64_t position = theApp.run.readPos;
    ASSERT_GT(position, 0);
    Player().Stop();
    ASSERT_TRUE(WaitEnded());
    EXPECT_EQ(Display().Depths(), Depths(0, 1));
    EXPECT_EQ(theApp.run.readPos, position);
    EXPECT_FALSE(theApp.pStateFlags->playerRunning);
    EXPECT_TRUE(theApp.pStateFlags->playerMode);
    EXPECT_FALSE(theApp.pStateFlags->playerAtEnd);
    EXPECT_TRUE(Display().Ends().empty());
}

TEST_F(ReplayPlayerTest, StartWhileRunningKeepsTheRunningThread)
{
    Start();
    const auto running = Player().Thread();
    EXPECT_EQ(Player().Start(), "");
    EXPECT_EQ(Player().Thread(), running);
    Step(1);
    EXPECT_EQ(Display().Depths(), Depths(0, 0));
}

struct RunEnd
{
    const char* name;
    std::vector<Bytes> pieces; // none: the file is gone
    int recordsShown;
    const char* reasonStart;
};

// The end of the file, a damaged record and a file that cannot be read all
// end playing the same way: the run rewound and nothing running. Only the
// clean end goes without a reason for the operator.
TEST_F(ReplayPlayerTest, TheRunEndsAtItsEndOrItsDamageWithTheReason)
{
    const Bytes first = RunRecordBytes(DepthMm(0), 1), second = RunRecordBytes(DepthMm(1), 1);
    Bytes badSum = RunRecordBytes(DepthMm(1), 1);
    badSum[100] ^= 0x40;
    const Bytes cut(second.begin(), second.begin() + static_cast<std::ptrdiff_t>(second.size() / 2));
    const RunEnd ends[] = {
        {"clean", {first, second}, 2, ""},
        {"cut", {first, cut}, 1, "The run data file ends with a cut record: replay ended."},
        {"checksum", {first, badSum, second}, 1, "The run data file holds a damaged record: replay ended."},
        {"gone", {}, 0, "Trouble opening file.\n"},
    };
    for (const RunEnd& end : ends) {
        SCOPED_TRACE(end.name);
        NewSession();
        if (end.pieces.empty()) {
            std::filesystem::remove(dataPath);
        } else {
            ASSERT_TRUE(WriteRunFile(end.pieces));
        }
        Start();
        PlayToTheEnd();
        EXPECT_EQ(Display().Depths(), Depths(0, end.recordsShown - 1));
        const std::vector<std::string> reasons = Display().Ends();
        ASSERT_EQ(reasons.size(), 1u);
        EXPECT_EQ(reasons[0].rfind(end.reasonStart, 0), 0u) << reasons[0];
        EXPECT_EQ(reasons[0].empty(), std::string(end.reasonStart).empty()) << reasons[0];
        EXPECT_FALSE(theApp.pStateFlags->playerRunning);
        EXPECT_FALSE(theApp.pStateFlags->playerMode);
        EXPECT_EQ(theApp.run.readPos, 0);
    }
}

TEST_F(ReplayPlayerTest, AStepThatCannotPaceAReplayIsRefusedBeforeAnyThreadStarts)
{
    for (const std::int32_t step : {0, -10, 2000000000}) {
        SCOPED_TRACE(step);
        SetHeader(step, 11);
        EXPECT_EQ(Player().Start(),
                  "Invalid Header File !!!\nThe run's step " + std::to_string(step) + " cannot be replayed.");
        EXPECT_EQ(Player().Thread(), nullptr);
        EXPECT_FALSE(theApp.pStateFlags->playerRunning);
    }
}

// The steady pace, telling when the player has gone into a wait.
class WatchedSteadyWait : public SteadyPaceWait
{
public:
    void Wait(std::chrono::microseconds interval, const std::function<bool()>& stopped) override
    {
        ++waits;
        SteadyPaceWait::Wait(interval, stopped);
    }
    std::atomic<int> waits{0};
};

// With the steady pace, a slow wait (here 750 s a record) must not hold up
// a Stop or the shut-down: both wake it and the thread ends at once.
TEST_F(ReplayPlayerTest, AStopOrTheShutDownWakesASlowWait)
{
    for (const bool shutDown : {false, true}) {
        SCOPED_TRACE(shutDown ? "shut-down" : "stop");
        theApp.link.exitRequested = false;
        RecordingDisplay display;
        WatchedSteadyWait wait;
        ReplayPlayer player(display, wait);
        SetHeader(kMaxReplayStepCm, 11);
        SetScale(25);
        player.SetSliderPos(1);
        ASSERT_EQ(player.Start(), "");
        const auto thread = player.Thread();
        ASSERT_NE(thread, nullptr);
        ASSERT_TRUE(WaitFor([&] { return wait.waits > 0; }));
        if (shutDown) {
            theApp.link.exitRequested = true;
            EXPECT_TRUE(WorkerThread::UnblockAndWaitAll(kGenerousWait));
        } else {
            player.Stop();
            EXPECT_TRUE(thread->Wait(kGenerousWait));
        }
        EXPECT_TRUE(thread->HasEnded());
        EXPECT_FALSE(theApp.pStateFlags->playerRunning);
        EXPECT_TRUE(display.Depths().empty());
    }
}

} // namespace
