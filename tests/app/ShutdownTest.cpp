/*
 * Runs the application's start, working life and shutdown inside the test process and checks the
 * order and timing of the end. RunProgram installs a factory for a FakeMainWindow, whose DoModal
 * runs the test's lambda; when that returns, InitInstance goes on to the shutdown. Workers and the
 * window write timed events to one log, which the tests compare once InitInstance is back. All of
 * this acts on the global theApp, so the fixture resets it before each test.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "QtTestApp.h"
#include "app/ZEV.h"
#include "platform/WorkerThread.h"
#include "support/TestApplication.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Cuts off fractions: 1999.9 ms counts as 1999, so a check for at least 2000 cannot pass early.
long MsBetween(Clock::time_point from, Clock::time_point to)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count());
}

// A run that took the 2 s pause and also one 2 s worker wait lasts at least
// this long; one with the pause alone stays below it even on a loaded machine.
constexpr long kPauseAndOneWait = 4000;

// What happened during one run, with times, from any thread.
struct EventLog
{
    struct Event
    {
        std::string what;
        Clock::time_point at;
    };
    std::mutex mutex;
    std::vector<Event> events;

    void Add(const std::string& what)
    {
        std::lock_guard lock(mutex);
        // The time is taken under the lock, so the events stand in the list in the order of their
        // times.
        events.push_back({what, Clock::now()});
    }
    std::vector<std::string> Names(const std::string& prefix)
    {
        std::lock_guard lock(mutex);
        std::vector<std::string> names;
        for (const auto& e : events) {
            // Looks for the prefix at position 0 only. "main window" thus matches both texts the
            // window's destructor can log, and a test that expects exactly one of them also
            // notices the other.
            if (e.what.rfind(prefix, 0) == 0) {
                names.push_back(e.what);
            }
        }
        return names;
    }
    // Gives the first event of that exact name. A missing one marks the test as failed but does
    // not stop it; the clock's zero point is returned, so later comparisons with it mean nothing.
    Clock::time_point At(const std::string& what)
    {
        std::lock_guard lock(mutex);
        for (const auto& e : events) {
            if (e.what == what) {
                return e.at;
            }
        }
        ADD_FAILURE() << "no event " << what;
        return {};
    }
};

// A main window that runs `work` as its working life and, when destroyed,
// records whether any worker was still running.
class FakeMainWindow : public MainWindowHost
{
public:
    FakeMainWindow(EventLog& log, std::function<void()> work) : log_(log), work_(std::move(work)) {}
    ~FakeMainWindow() override
    {
        log_.Add(WorkerThread::Running().empty() ? "main window destroyed"
                                                 : "main window destroyed under a worker");
    }
    int DoModal() override
    {
        log_.Add("modal loop");
        // An empty function is allowed: the loop then ends at once.
        if (work_) {
            work_();
        }
        return 1;
    }

private:
    // Only a reference is held, so the log must outlive the window. The fixture's log does, even
    // where a test deletes the window itself.
    EventLog& log_;
    std::function<void()> work_;
};

// A worker that ignores the exit flag and ends only `lingerAfterUnblock`
// after its unblock action ran (or when released).
class StubbornWorker
{
public:
    StubbornWorker(EventLog& log, std::string name, std::chrono::milliseconds lingerAfterUnblock)
        : log_(log), name_(std::move(name)), linger_(lingerAfterUnblock)
    {
        // Started in the constructor's body, when the mutex, the condition and the flags already
        // exist, because the thread uses them at once. It reaches them through this object, which
        // must therefore live until the body has ended.
        worker = WorkerThread::Start(name_, [this] { Body(); });
        worker->SetUnblockAction([this] {
            // Logged before the time is set, so an end brought about by the unblock cannot appear
            // in the log ahead of it.
            log_.Add("unblock " + name_);
            std::lock_guard lock(mutex_);
            unblockedAt_ = Clock::now();
            changed_.notify_all();
        });
    }
    void Release()
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

    std::shared_ptr<WorkerThread> worker;

private:
    void Body()
    {
        // Both flags are looked at under the lock before each wait, so a release or an unblock
        // that comes before the thread gets here is not lost.
        std::unique_lock lock(mutex_);
        for (;;) {
            if (released_) {
                break;
            }
            if (unblockedAt_) {
                // Ends on release or when the linger time is over. The clock is compared again
                // with the current unblock time, because a second unblock during the wait moves
                // it; the loop then waits for the new end. With a linger of 0 ms the end is
                // already past and the worker leaves at once.
                if (changed_.wait_until(lock, *unblockedAt_ + linger_, [this] { return released_; }) ||
                    Clock::now() >= *unblockedAt_ + linger_) {
                    break;
                }
                continue;
            }
            // Needs no condition of its own: after any wake-up, a spurious one too, the loop
            // checks the flags again.
            changed_.wait(lock);
        }
        log_.Add("ended " + name_);
    }

    EventLog& log_;
    std::string name_;
    std::chrono::milliseconds linger_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Clock::time_point> unblockedAt_;
    bool released_ = false;
};

class Shutdown : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        theApp.ResetToStartValues();
        // Set back here because some tests shorten the pause or the final wait.
        theApp.shutdownTimings = {};
        // The instance check goes by this name. A name of each test's own keeps one test from
        // being taken for a second instance of another.
        theApp.instanceChecker.SetApplicationName(
            UniqueInstanceName(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }
    // The shutdown window still exists after InitInstance, as tests read its text then. Left in
    // place, it would break the test that expects it never to be created.
    void TearDown() override { theApp.endProcessDlg.DestroyWindow(); }

    void RunProgram(std::function<void()> work)
    {
        theApp.SetMainWindowFactory([this, work] { return std::make_unique<FakeMainWindow>(log, work); });
        start = Clock::now();
        // False is also the result of a complete run: the modal loop and the shutdown have both
        // happened inside the call.
        EXPECT_FALSE(theApp.InitInstance());
        end = Clock::now();
    }

    EventLog log;
    Clock::time_point start;
    Clock::time_point end;
};

TEST_F(Shutdown, WithNoWorkerEverStartedOnlyThePauseIsTakenAndTheWindowShowsItsTexts)
{
    bool hiddenWithFirstText = false;
    RunProgram([&] {
        // Taken during the working life: the window is created ahead of the shutdown but stays
        // hidden until then.
        hiddenWithFirstText = theApp.endProcessDlg.IsCreated() && !theApp.endProcessDlg.IsVisible() &&
                              theApp.endProcessDlg.Text() == "Shutdown ... wait";
    });

    EXPECT_TRUE(hiddenWithFirstText);
    EXPECT_GE(MsBetween(start, end), 2000);
    EXPECT_LT(MsBetween(start, end), kPauseAndOneWait);
    EXPECT_TRUE(theApp.link.exitRequested);
    EXPECT_FALSE(theApp.endProcessDlg.IsVisible());
    EXPECT_EQ(theApp.endProcessDlg.Text(), "Shutdown process ... please wait");
    EXPECT_EQ(log.Names("main window"), std::vector<std::string>{"main window destroyed"});
    // The working life takes next to no time, so 2000 ms from the start means that the window went
    // only after the pause.
    EXPECT_GE(MsBetween(start, log.At("main window destroyed")), 2000);
}

TEST_F(Shutdown, EachWorkerKindIsWaitedForAtMostTwoSecondsInTurn)
{
    // Every worker ignores the exit flag and ends 3 s after it was unblocked,
    // so each wait runs into its 2000 ms limit. A whole second apart from
    // either side: the receive thread has ended by the time its second wait
    // (for the receiver flag) comes, 2 s after its first gave up, and the
    // writer before the pause after its wait is over.
    std::unique_ptr<StubbornWorker> receive, monitor, writer;
    std::vector<std::string> windowDuringWaits;
    // Counted from the first unblock, the receive wait gives up at 2 s and the monitor's at 4 s,
    // when the writer is unblocked. The workers end at 3 s, 5 s and 7 s. The writer's wait gives
    // up at 6 s and the pause lasts until 8 s, so all have ended before the window goes.
    RunProgram([&] {
        receive = std::make_unique<StubbornWorker>(log, "receive", 3000ms);
        monitor = std::make_unique<StubbornWorker>(log, "monitor", 3000ms);
        writer = std::make_unique<StubbornWorker>(log, "writer", 3000ms);
        theApp.threads.pReceiveThread = receive->worker;
        theApp.threads.pMonitorThread = monitor->worker;
        theApp.threads.hWorkerThread = writer->worker;
        // Set within the working life, because InitInstance puts the start values back before the
        // main window runs.
        theApp.link.linkConnected = true;
        theApp.link.monitorRunning = true;
        theApp.link.receiverRunning = true;
        theApp.link.writeBusy = true;
    });

    EXPECT_EQ(log.Names("unblock"),
              (std::vector<std::string>{"unblock receive", "unblock monitor", "unblock writer"}));
    const auto receiveWait = log.At("unblock receive");
    const auto monitorWait = log.At("unblock monitor");
    const auto writerWait = log.At("unblock writer");
    // Each unblock comes when the wait before it has given up, so the gap between two unblocks is
    // the length of one wait.
    for (const long gap : {MsBetween(receiveWait, monitorWait), MsBetween(monitorWait, writerWait)}) {
        EXPECT_GE(gap, 1990);
        EXPECT_LT(gap, 2900); // gave up before the worker ended by itself
    }
    EXPECT_FALSE(theApp.link.linkConnected);
    EXPECT_FALSE(theApp.link.monitorRunning);
    EXPECT_FALSE(theApp.link.receiverRunning);
    EXPECT_FALSE(theApp.link.writeBusy);

    // Nothing a worker uses goes while one still runs.
    EXPECT_EQ(log.Names("main window"), std::vector<std::string>{"main window destroyed"});
    EXPECT_GT(log.At("main window destroyed"), log.At("ended writer"));
    EXPECT_GE(MsBetween(writerWait, end), 2000); // the pause follows the waits
}

TEST_F(Shutdown, AReceiveThreadBlockedInAReadIsUnblockedInsteadOfWaitedOut)
{
    std::unique_ptr<StubbornWorker> receive;
    RunProgram([&] {
        // With no linger the worker ends as soon as it is unblocked, so its wait adds almost
        // nothing to the 2 s pause.
        receive = std::make_unique<StubbornWorker>(log, "receive", 0ms);
        theApp.threads.pReceiveThread = receive->worker;
        theApp.link.linkConnected = true;
        theApp.link.receiverRunning = true;
    });

    EXPECT_EQ(log.Names("unblock"), std::vector<std::string>{"unblock receive"});
    EXPECT_LT(MsBetween(log.At("unblock receive"), log.At("ended receive")), 1500);
    EXPECT_LT(MsBetween(start, end), kPauseAndOneWait); // the pause alone, no 2000 ms wait
}

TEST_F(Shutdown, AMonitorStillLookingForTheLoggerEndsOnItsClearedFlag)
{
    // The monitor watches only its own flag, as it does while no logger is
    // found: the flag must be cleared before the wait, not after it.
    std::shared_ptr<WorkerThread> monitor;
    RunProgram([&] {
        // Must be set before the thread starts, or the loop could find it false and end at once.
        // The worker has no unblock action, so only clearing this flag ends it.
        theApp.link.monitorRunning = true;
        monitor = WorkerThread::Start("monitor", [&] {
            while (theApp.link.monitorRunning) {
                std::this_thread::sleep_for(20ms);
            }
            log.Add("ended monitor");
        });
        theApp.threads.pMonitorThread = monitor;
    });
    EXPECT_TRUE(monitor->HasEnded());
    EXPECT_LT(MsBetween(start, end), kPauseAndOneWait); // no 2000 ms wait on top of the pause
}

TEST_F(Shutdown, TheShutdownWindowIsShownWhileTheWorkersAreWaitedFor)
{
    std::unique_ptr<StubbornWorker> monitor;
    bool shownDuringWait = false;
    std::string textDuringWait;
    RunProgram([&] {
        monitor = std::make_unique<StubbornWorker>(log, "monitor", 0ms);
        // Replaces the action set by the constructor: no unblock is logged and no linger begins,
        // so the worker ends only through Release. The action runs as the monitor's turn comes,
        // which makes it the place to look at the window.
        monitor->worker->SetUnblockAction([&] {
            shownDuringWait = theApp.endProcessDlg.IsVisible();
            textDuringWait = theApp.endProcessDlg.Text();
            monitor->Release();
        });
        theApp.threads.pMonitorThread = monitor->worker;
        theApp.link.monitorRunning = true;
    });
    EXPECT_TRUE(shownDuringWait);
    EXPECT_EQ(textDuringWait, "Shutdown ... wait");
}

TEST_F(Shutdown, TheReplayPlayerHasEndedBeforeTheMainWindowGoes)
{
    // The player is not one of the waited kinds; it notices the exit flag and
    // then takes 2.5 s to wind down, past the tail's pause.
    std::shared_ptr<WorkerThread> player;
    RunProgram([&] {
        // The handle is not put into theApp.threads, so none of the waits for the three kinds
        // covers the player.
        player = WorkerThread::Start("player", [&] {
            while (!theApp.link.exitRequested) {
                std::this_thread::sleep_for(5ms);
            }
            std::this_thread::sleep_for(2500ms);
            log.Add("ended player");
        });
    });

    EXPECT_TRUE(player->HasEnded());
    EXPECT_EQ(log.Names("main window"), std::vector<std::string>{"main window destroyed"});
    // The player ends 2.5 s after it sees the exit flag and the pause lasts 2 s, so a window
    // destroyed right after the pause would go about half a second too early.
    EXPECT_GT(log.At("main window destroyed"), log.At("ended player"));
    EXPECT_FALSE(theApp.threads.workersLeftRunning);
}

TEST_F(Shutdown, AWorkerThatNeverEndsLeavesTheMainWindowInPlaceAndSaysSo)
{
    theApp.shutdownTimings.pause = 10ms;
    theApp.shutdownTimings.finalWait = 200ms;
    std::unique_ptr<StubbornWorker> stuck;
    MainWindowHost* mainWindow = nullptr;
    // Does not use RunProgram, because the test needs the window's address to delete it at the
    // end.
    theApp.SetMainWindowFactory([&] {
        auto host = std::make_unique<FakeMainWindow>(log, [&] {
            stuck = std::make_unique<StubbornWorker>(log, "stuck", 1h);
            // Without an action the linger never begins, so only Release can end this worker.
            stuck->worker->SetUnblockAction(nullptr);
        });
        mainWindow = host.get();
        return host;
    });
    EXPECT_FALSE(theApp.InitInstance());

    EXPECT_TRUE(theApp.threads.workersLeftRunning);
    EXPECT_TRUE(log.Names("main window destroyed").empty());
    stuck->Release();
    // The body uses both `stuck` and the log, so it must have ended before they are destroyed. The
    // window, which the shutdown left alive, is deleted after that.
    EXPECT_TRUE(stuck->worker->Wait(2s));
    delete mainWindow;
}

TEST_F(Shutdown, StartValuesAreSetBeforeTheMainWindowRuns)
{
    // SetUp has already reset everything, so the values are first moved away from their start
    // values. Otherwise the checks below would pass even if InitInstance reset nothing.
    theApp.session.depthReferenceRaw = false;
    theApp.link.maxCountsPerCm = 7;
    theApp.run.downholeDataState = 0;
    theApp.run.validFrameCount = 12;
    UpdateParams([&](AcquisitionParams& block) { block.ehtValue = 9; });
    UpdateReadback([&](LoggerReadback& rb) { rb.newFrame = 1; });
    UpdateAcqState([&](AcquisitionState& block) { block.overrun = 1; });
    theApp.pStateFlags->recording = true;
    theApp.pStateFlags->replayMode = true;
    theApp.link.usbAvailable = true;
    theApp.shutdownTimings.pause = 0ms;

    // Shows that the lambda ran; if it did not, its checks would be skipped and the test would
    // still pass.
    bool seen = false;
    RunProgram([&] {
        seen = true;
        EXPECT_TRUE(theApp.session.depthReferenceRaw);
        EXPECT_EQ(theApp.link.maxCountsPerCm, 250);
        EXPECT_EQ(theApp.run.downholeDataState, -1);
        EXPECT_EQ(theApp.run.validFrameCount, 0);
        EXPECT_EQ(SnapshotParams().ehtValue, 0);
        EXPECT_EQ(SnapshotReadback().newFrame, 0);
        EXPECT_EQ(SnapshotAcqState().overrun, 0);
        EXPECT_FALSE(theApp.pStateFlags->recording);
        EXPECT_FALSE(theApp.pStateFlags->replayMode);
        EXPECT_FALSE(theApp.link.usbAvailable);
        // This value and the two after it were not changed above; the checks pin down the start
        // values themselves.
        EXPECT_EQ(SnapshotParams().recordingMode, RecModeTime);
        EXPECT_TRUE(theApp.link.powerOffDone);
        EXPECT_EQ(theApp.run.lastWrittenDepth, kNoDepthWritten);
    });
    EXPECT_TRUE(seen);
}

TEST_F(Shutdown, ASecondInstanceRunsNoMainWindowAndNoShutdown)
{
    // Stands for the first instance. It asks under theApp's own name before InitInstance does and
    // stays alive during the run, so theApp comes second.
    CInstanceChecker running;
    running.SetApplicationName(theApp.instanceChecker.ApplicationName());
    ASSERT_FALSE(running.IsAnotherInstanceRunning());

    RunProgram(nullptr);

    EXPECT_TRUE(log.Names("modal loop").empty());
    EXPECT_FALSE(theApp.endProcessDlg.IsCreated());
    EXPECT_FALSE(theApp.link.exitRequested);
    // Only the front request, which nobody in this process answers (1.5 s),
    // and no 2 s pause after it.
    EXPECT_LT(MsBetween(start, end), 3000);
}

TEST(ApplicationBlocks, BuffersHaveTheirSizesAndStartZeroFilled)
{
    // This test does not use the fixture, so it resets the application itself; earlier tests may
    // have left values behind.
    theApp.ResetToStartValues();
    struct Buffer
    {
        const char* name;
        std::size_t size;
        std::size_t expected;
        bool zero;
    };
    auto allZero = [](const auto& v) {
        return std::all_of(v.begin(), v.end(), [](auto x) { return x == 0; });
    };
    // The accessors ask for this lock as proof that it is held. It stays held to the end of the
    // test, as `spectra` refers into the shared blocks.
    const BlocksLock lock;
    const SpectrumBuffers& spectra = theApp.Spectra(lock);
    // Sizes are in elements, as size() counts them, not in bytes. The zero check runs while the
    // table is built.
    const Buffer buffers[] = {
        {"spectrum 1", spectra.pSpectrumBuf1.size(), 16 * 1024, allZero(spectra.pSpectrumBuf1)},
        {"spectrum 2", spectra.pSpectrumBuf2.size(), 16 * 1024, allZero(spectra.pSpectrumBuf2)},
        {"spectrum 3", spectra.pSpectrumBuf3.size(), 16 * 1024, allZero(spectra.pSpectrumBuf3)},
        {"rx", theApp.buffers.rxBuffer.size(), 128 * 1024, allZero(theApp.buffers.rxBuffer)},
        {"stack", spectra.stackAccumulator.size(), 2048, allZero(spectra.stackAccumulator)},
        {"eht", theApp.EhtOffsets(lock).size(), 20 * 256, allZero(theApp.EhtOffsets(lock))},
    };
    for (const auto& b : buffers) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(b.size, b.expected);
        EXPECT_TRUE(b.zero);
    }
}

} // namespace
