#include <QElapsedTimer>
#include <filesystem>

#include "../ui/RenderCheck.h"
#include "ReplayFixture.h"
#include "stream/RunFileReader.h"
#include "support/ConditionWait.h"

namespace {

using namespace ProbeControlId;

constexpr int kRunRecords = 12;

class ReplayPlayTest : public ReplayTest
{
protected:
    // Opens a run of kRunRecords at 10 cm and plays it at the fastest pace.
    CZEV_Dlg& OpenFastRun()
    {
        CZEV_Dlg& window = OpenRun(WriteRun("well", ReplayRecords(kRunRecords), ReplayHeaderText("10")));
        EXPECT_EQ(boxes_->Count(), 0u) << boxes_->Last().text;
        // The record that the opening shows.
        EXPECT_TRUE(WaitShown(1));
        shown_.clear();
        MoveSlider(QAbstractSlider::SliderToMaximum);
        return window;
    }
};

TEST_F(ReplayPlayTest, PlaysEveryRecordInOrderAndStopsAtTheEnd)
{
    CZEV_Dlg& window = OpenFastRun();
    CPowerDlg& bar = Bar();
    bar.OnBnClickedPlay();
    EXPECT_EQ(window.statusBar.GetText(0), "Fichier de donn\351e : well.qvd");
    for (const int id : {ResetPlayer, Pause, Stop}) {
        EXPECT_TRUE(bar.IsDlgItemEnabled(id)) << id;
    }
    EXPECT_FALSE(bar.IsDlgItemEnabled(Record));

    ASSERT_TRUE(WaitFor([] { return theApp.pStateFlags->playerAtEnd.load(); }));
    ASSERT_TRUE(WaitPlayerEnded());
    ASSERT_TRUE(WaitFor([&] { return shown_.size() >= kRunRecords; }));
    EXPECT_EQ(shown_, Depths(0, kRunRecords - 1));
    EXPECT_EQ(window.Shown().lastDepth, ShownReplayDepth(kRunRecords - 1));
    // At the end: nothing runs, the run is rewound, and no box for a clean end.
    EXPECT_FALSE(theApp.pStateFlags->playerRunning);
    EXPECT_FALSE(theApp.pStateFlags->playerMode);
    EXPECT_EQ(theApp.run.readPos, 0);
    EXPECT_EQ(boxes_->Count(), 0u) << boxes_->Last().text;

    // Play does nothing at the end; Reset makes it play from the start again.
    bar.OnBnClickedPlay();
    EXPECT_FALSE(theApp.pStateFlags->playerRunning);
    bar.OnBnClickedResetPlayer();
    EXPECT_TRUE(bar.Paused());
    EXPECT_FALSE(bar.IsDlgItemEnabled(ResetPlayer));
    ASSERT_TRUE(WaitPlayerEnded());
    shown_.clear();
    bar.OnBnClickedPlay();
    ASSERT_TRUE(WaitFor([] { return theApp.pStateFlags->playerAtEnd.load(); }));
    ASSERT_TRUE(WaitPlayerEnded());
    ASSERT_TRUE(WaitFor([&] { return shown_.size() >= kRunRecords; }));
    EXPECT_EQ(shown_, Depths(0, kRunRecords - 1));
}

TEST_F(ReplayPlayTest, PauseThenPlayGoesOnWithTheNextRecord)
{
    OpenFastRun();
    CPowerDlg& bar = Bar();
    // Slow enough that the pause lands in the middle of the run.
    MoveSlider(QAbstractSlider::SliderToMinimum);
    bar.OnBnClickedPlay();
    ASSERT_TRUE(WaitShown(2));
    bar.OnBnClickedPause();
    EXPECT_TRUE(bar.Paused());
    EXPECT_TRUE(bar.IsDlgItemEnabled(ResetPlayer));
    ASSERT_TRUE(WaitPlayerEnded());
    EXPECT_FALSE(theApp.pStateFlags->playerRunning);
    // Every sample read before the pause has reached the displays; none after.
    QApplication::processEvents();
    const std::size_t beforePause = shown_.size();
    EXPECT_LT(beforePause, static_cast<std::size_t>(kRunRecords));
    EXPECT_GT(theApp.run.readPos, 0);

    MoveSlider(QAbstractSlider::SliderToMaximum);
    bar.OnBnClickedPlay();
    EXPECT_FALSE(bar.Paused());
    ASSERT_TRUE(WaitFor([] { return theApp.pStateFlags->playerAtEnd.load(); }));
    ASSERT_TRUE(WaitFor([&] { return shown_.size() >= kRunRecords; }));
    EXPECT_EQ(shown_, Depths(0, kRunRecords - 1));
}

TEST_F(ReplayPlayTest, ResetWhilePlayingRewindsAndWaitsPausedAtTheStart)
{
    OpenFastRun();
    CPowerDlg& bar = Bar();
    MoveSlider(QAbstractSlider::SliderToMinimum);
    bar.OnBnClickedPlay();
    ASSERT_TRUE(WaitShown(2));
    bar.OnBnClickedResetPlayer();
    EXPECT_EQ(theApp.run.readPos, 0);
    EXPECT_TRUE(bar.Paused());
    EXPECT_FALSE(bar.IsDlgItemEnabled(ResetPlayer));
    ASSERT_TRUE(WaitPlayerEnded());

    QApplication::processEvents();
    shown_.clear();
    MoveSlider(QAbstractSlider::SliderToMaximum);
    bar.OnBnClickedPlay();
    ASSERT_TRUE(WaitFor([&] { return shown_.size() >= kRunRecords; }));
    EXPECT_EQ(shown_, Depths(0, kRunRecords - 1));
}

TEST_F(ReplayPlayTest, StopClearsTheReplay)
{
    CZEV_Dlg& window = OpenFastRun();
    CPowerDlg& bar = Bar();
    MoveSlider(QAbstractSlider::SliderToMinimum);
    bar.OnBnClickedPlay();
    ASSERT_TRUE(WaitShown(1));
    bar.OnBnClickedStop();
    // Looked at before any event runs: the bar's tick greys Record again
    // within 100 ms, as no logger box is linked here.
    for (const int id : {Play, Pause, Stop, ResetPlayer}) {
        EXPECT_FALSE(bar.IsDlgItemEnabled(id)) << id;
    }
    EXPECT_FALSE(bar.IsDlgItemVisible(PlayerSpeed));
    EXPECT_TRUE(bar.IsDlgItemEnabled(Record));
    ASSERT_TRUE(WaitPlayerEnded());
    EXPECT_EQ(window.statusBar.GetText(0), "Mode acquisition.");
    EXPECT_FALSE(theApp.pStateFlags->replayMode);
    EXPECT_FALSE(theApp.pStateFlags->playerMode);
    EXPECT_EQ(theApp.run.readPos, 0);
    // Play does nothing once the replay is cleared.
    bar.OnBnClickedPlay();
    EXPECT_FALSE(theApp.pStateFlags->playerRunning);
}

// A run that cannot be opened when Play starts ends with its message, and
// leaves the player free: Play works once the file is back.
TEST_F(ReplayPlayTest, PlayWorksAgainAfterTheRunCouldNotBeRead)
{
    OpenFastRun();
    CPowerDlg& bar = Bar();
    const std::string run = Path("Runs/well.qvd");
    std::filesystem::rename(run, run + ".away");
    bar.OnBnClickedPlay();
    ASSERT_TRUE(WaitFor([&] { return boxes_->Count() == 1; }));
    EXPECT_EQ(boxes_->Last().text.rfind("Trouble opening file.\n", 0), 0u) << boxes_->Last().text;
    ASSERT_TRUE(WaitPlayerEnded());
    EXPECT_FALSE(theApp.pStateFlags->playerRunning);

    std::filesystem::rename(run + ".away", run);
    bar.OnBnClickedResetPlayer();
    ASSERT_TRUE(WaitPlayerEnded());
    shown_.clear();
    bar.OnBnClickedPlay();
    ASSERT_TRUE(WaitFor([&] { return shown_.size() >= kRunRecords; }));
    EXPECT_EQ(shown_, Depths(0, kRunRecords - 1));
}

// The pace follows the slider and the depth scale: at the slowest slider and
// the smallest scale one record every 750 ms; at the fastest, every 5 ms.
TEST_F(ReplayPlayTest, PaceFollowsTheSliderAndTheScale)
{
    OpenFastRun();
    CPowerDlg& bar = Bar();
    MoveSlider(QAbstractSlider::SliderToMinimum);
    SetScale(25);
    QElapsedTimer clock;
    clock.start();
    bar.OnBnClickedPlay();
    ASSERT_TRUE(WaitShown(2));
    EXPECT_GE(clock.elapsed(), 2 * 750 - 50);
    bar.OnBnClickedPause();
    ASSERT_TRUE(WaitPlayerEnded());

    // The rest of the run at the fastest pace and the largest scale: ten
    // records that the slow pace would take 7.5 s for.
    MoveSlider(QAbstractSlider::SliderToMaximum);
    SetScale(500);
    clock.restart();
    bar.OnBnClickedPlay();
    ASSERT_TRUE(WaitFor([] { return theApp.pStateFlags->playerAtEnd.load(); }));
    EXPECT_LT(clock.elapsed(), 7000);
}

TEST_F(ReplayPlayTest, ATimeRunPlaysWhateverItsStep)
{
    CZEV_Dlg& window = OpenRun(WriteRun("timed", ReplayRecords(4), ReplayHeaderText("99999", 10)));
    ASSERT_EQ(boxes_->Count(), 0u) << boxes_->Last().text;
    ASSERT_TRUE(WaitShown(1));
    shown_.clear();
    MoveSlider(QAbstractSlider::SliderToMaximum);
    Bar().OnBnClickedPlay();
    ASSERT_TRUE(WaitFor([] { return theApp.pStateFlags->playerAtEnd.load(); }));
    ASSERT_TRUE(WaitShown(4));
    EXPECT_EQ(shown_, Depths(0, 3));
    (void)window;
}

TEST_F(ReplayPlayTest, TheBarDuringAReplayIsRendered)
{
    CZEV_Dlg& window = OpenFastRun();
    MoveSlider(QAbstractSlider::SliderToMinimum);
    Bar().OnBnClickedPlay();
    ASSERT_TRUE(WaitShown(1));
    window.resize(900, 600);
    QApplication::processEvents();
    SaveRender(Bar().grab().toImage(), "probe_control_bar_replay");
    SaveRender(window.grab().toImage(), "main_window_replay");
    EXPECT_TRUE(Bar().IsDlgItemVisible(PlayerSpeed));
}

TEST_F(ReplayTest, TheDemoRunPlaysToItsEnd)
{
    const std::string run = CopyDemoRun();
    RunFileReader reader;
    ASSERT_TRUE(reader.Open(run));
    const RunFileWalk walk = reader.Walk();
    ASSERT_EQ(walk.end, RunRead::End);
    ASSERT_EQ(walk.badRecords, 0);
    ASSERT_GT(walk.records, 1);

    CZEV_Dlg& window = OpenRun(run);
    ASSERT_EQ(boxes_->Count(), 0u) << boxes_->Last().text;
    ASSERT_TRUE(WaitShown(1));
    shown_.clear();
    MoveSlider(QAbstractSlider::SliderToMaximum);
    SetScale(500);
    const std::uint64_t before = window.Shown().replayed;
    Bar().OnBnClickedPlay();
    ASSERT_TRUE(WaitFor([] { return theApp.pStateFlags->playerAtEnd.load(); }, std::chrono::seconds(60)));
    ASSERT_TRUE(WaitPlayerEnded());
    ASSERT_TRUE(WaitFor([&] { return window.Shown().replayed - before >= std::uint64_t(walk.records); }));
    EXPECT_EQ(window.Shown().replayed - before, std::uint64_t(walk.records));
    EXPECT_EQ(boxes_->Count(), 0u) << boxes_->Last().text;
    // The demo well is logged downwards: the depths shown never go back up.
    EXPECT_TRUE(std::is_sorted(shown_.begin(), shown_.end()));
}

// The shut-down waits for every worker: a player in the middle of a long wait
// must end at once rather than hold the program up.
TEST_F(ReplayPlayTest, TheShutDownEndsAPlayerInItsWait)
{
    OpenRun(WriteRun("deep", ReplayRecords(3), ReplayHeaderText("10000")));
    ASSERT_EQ(boxes_->Count(), 0u) << boxes_->Last().text;
    MoveSlider(QAbstractSlider::SliderToMinimum);
    SetScale(25);
    Bar().OnBnClickedPlay();
    ASSERT_TRUE(theApp.pStateFlags->playerRunning);
    const auto player = Bar().Player();
    ASSERT_NE(player, nullptr);
    theApp.link.exitRequested = true;
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(WorkerThread::UnblockAndWaitAll(std::chrono::seconds(20)));
    EXPECT_TRUE(player->HasEnded());
    EXPECT_FALSE(theApp.pStateFlags->playerRunning);
    EXPECT_LT(clock.elapsed(), 10000);
}

} // namespace
