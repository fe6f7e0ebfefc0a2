/*
 * Checks the timers of a dialog: repeating and one-shot ticks, setting an id again, killing, and
 * calls made from a worker thread. RecordingDialog notes a tick as "timer" and the id in its event
 * list, and the tests count those entries while WaitFor or SleepPumping lets the GUI thread
 * deliver ticks. To show that a timer is dead, a test pumps for a while and expects the count to
 * stay put. Workers are joined without pumping, so their calls meet the GUI thread in a known
 * order.
 */
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>
#include <set>
#include <thread>

#include "RecordingDialog.h"
#include "platform/GuiWait.h"
#include "support/ConditionWait.h"
#include "support/TestApplication.h"

namespace {

using Events = std::vector<std::string>;

DialogTemplate Plain()
{
    DialogTemplate t;
    t.cx = 50;
    t.cy = 20;
    return t;
}

// Counts entries equal to the whole text, so "timer 41" would not match "timer 410".
long Count(const Events& events, const std::string& what)
{
    return std::count(events.begin(), events.end(), what);
}

TEST(WindowTimers, ARepeatingTimerFiresUntilKilledAndAOneShotOnce)
{
    EnsureTestApplication();
    RecordingDialog dialog(Plain());
    dialog.Create();
    EXPECT_EQ(dialog.SetTimer(410, 5), 410u);
    EXPECT_EQ(dialog.SetTimer(413, 5, TimerMode::OneShot), 413u);
    // Three ticks prove that the timer repeats. The one-shot was set with the same interval of 5,
    // so it has had its turn by then.
    ASSERT_TRUE(WaitFor([&] { return Count(dialog.events, "timer 410") >= 3; }));
    EXPECT_EQ(Count(dialog.events, "timer 413"), 1);
    EXPECT_FALSE(dialog.IsTimerActive(413)) << "a one-shot timer is gone before its handler runs";
    EXPECT_TRUE(dialog.KillTimer(410));
    // The second kill finds nothing running and says so, which is how a caller can tell whether it
    // stopped anything.
    EXPECT_FALSE(dialog.KillTimer(410));
    // The total number of events is compared, not only those of 410, so a second tick of the
    // one-shot would be noticed too.
    const auto fired = dialog.events.size();
    SleepPumping(std::chrono::milliseconds(40));
    EXPECT_EQ(dialog.events.size(), fired);
}

// Arms its one-shot timer 1001 again from the handler, `rearms` times, and
// notes every timer object it had while the handler ran.
class RearmingDialog : public RecordingDialog
{
public:
    using RecordingDialog::RecordingDialog;
    // Counts down at each tick of 1001. With 2, the first two ticks arm the timer again and the
    // third does not, which makes three ticks in all.
    int rearms = 0;
    // A set of pointers: a timer object that is used again adds nothing to it.
    std::set<QTimer*> seen;
    // The size of the set at the first tick, against which the final size is compared.
    std::size_t atFirstTick = 0;

protected:
    void OnTimer(unsigned id) override
    {
        // Collected before the handler arms the timer again, so whatever a round armed is noted at
        // the tick that follows it, the last one included.
        for (QTimer* timer : findChildren<QTimer*>()) {
            seen.insert(timer);
        }
        if (atFirstTick == 0) {
            atFirstTick = seen.size();
        }
        RecordingDialog::OnTimer(id);
        // The id is tested first, so a tick of another timer would not use up a round.
        if (id == 1001 && rearms-- > 0) {
            SetTimer(1001, 2, TimerMode::OneShot);
        }
    }
};

// A window's tick arms itself again ten times a second for the program's
// whole run: each round reuses the timer it had instead of making a new one.
TEST(WindowTimers, AOneShotHandlerMayArmItsOwnTimerAgain)
{
    EnsureTestApplication();
    RearmingDialog dialog(Plain());
    dialog.Create();
    dialog.rearms = 2;
    dialog.SetTimer(1001, 2, TimerMode::OneShot);
    ASSERT_TRUE(WaitFor([&] { return Count(dialog.events, "timer 1001") == 3; }));
    // Pumps well past another interval of 2, so that an unwanted fourth tick would have time to
    // appear.
    SleepPumping(std::chrono::milliseconds(30));
    EXPECT_EQ(Count(dialog.events, "timer 1001"), 3);
    EXPECT_EQ(dialog.seen.size(), dialog.atFirstTick) << "a timer object made for each round";
    EXPECT_FALSE(dialog.IsTimerActive(1001));
    EXPECT_FALSE(dialog.KillTimer(1001)) << "a one-shot timer that fired is no longer running";
}

TEST(WindowTimers, SettingARunningIdRestartsItInsteadOfAddingASecond)
{
    EnsureTestApplication();
    RecordingDialog dialog(Plain());
    dialog.Create();
    dialog.SetTimer(7, 10000);
    // Same id, but a much shorter interval and another mode: one early tick shows that both
    // replaced the old settings.
    dialog.SetTimer(7, 5, TimerMode::OneShot);
    ASSERT_TRUE(WaitFor([&] { return Count(dialog.events, "timer 7") == 1; }));
    // If the first timer were still running beside the new one, the id would remain active after
    // the one-shot fired.
    EXPECT_FALSE(dialog.IsTimerActive(7));
}

TEST(WindowTimers, ArmingFromAWorkerRunsTheTimerOnTheGuiThread)
{
    EnsureTestApplication();
    class ThreadCheck : public RecordingDialog
    {
    public:
        using RecordingDialog::RecordingDialog;
        bool onGui = false;

    protected:
        void OnTimer(unsigned id) override
        {
            // Noted inside the handler, since only there can the thread that runs the tick be
            // seen.
            onGui = QThread::currentThread() == qApp->thread();
            RecordingDialog::OnTimer(id);
        }
    } dialog(Plain());
    dialog.Create();
    std::thread worker([&dialog] { dialog.SetTimer(404, 1, TimerMode::OneShot); });
    // The GUI thread is blocked here and serves no events, so SetTimer on a worker must return
    // without waiting for it.
    worker.join();
    ASSERT_TRUE(WaitFor([&] { return Count(dialog.events, "timer 404") == 1; }));
    EXPECT_TRUE(dialog.onGui);

    // Both calls are made while the GUI thread sits in the join. When it pumps again, neither a
    // swapped order nor a lost kill may let the timer tick.
    std::thread killer([&dialog] {
        dialog.SetTimer(405, 1);
        dialog.KillTimer(405);
    });
    killer.join();
    SleepPumping(std::chrono::milliseconds(30));
    EXPECT_EQ(Count(dialog.events, "timer 405"), 0) << "a kill from the worker follows its set in order";
}

TEST(WindowTimers, TheLastSetOrKillWinsWhicheverThreadMadeIt)
{
    EnsureTestApplication();
    RecordingDialog dialog(Plain());
    dialog.Create();

    // A worker arms, then the GUI thread kills before the worker's call has
    // been handed over: the timer must stay dead.
    std::thread arming([&dialog] { dialog.SetTimer(406, 1); });
    arming.join();
    // The kill has to take account of a set that has not reached the GUI thread yet, and the late
    // arrival must not bring the timer back.
    EXPECT_TRUE(dialog.KillTimer(406)) << "the worker's timer counts as set";
    SleepPumping(std::chrono::milliseconds(40));
    EXPECT_EQ(Count(dialog.events, "timer 406"), 0);
    EXPECT_FALSE(dialog.IsTimerActive(406));

    // A worker kills, then the GUI thread arms again: the new timer runs.
    dialog.SetTimer(407, 10000);
    std::thread killing([&dialog] { dialog.KillTimer(407); });
    killing.join();
    // Set before any events are pumped, so the worker's earlier kill may still be on its way and
    // must not stop this newer timer.
    dialog.SetTimer(407, 1, TimerMode::OneShot);
    EXPECT_TRUE(WaitFor([&] { return Count(dialog.events, "timer 407") == 1; }));
}

TEST(WindowTimers, AWindowThatGoesWithAWorkersTimerStillOnItsWayIsNotCalled)
{
    EnsureTestApplication();
    bool fired = false;
    class Watched : public RecordingDialog
    {
    public:
        Watched(const DialogTemplate& t, bool& fired) : RecordingDialog(t), fired_(fired) {}

    protected:
        // Writes through a reference to a flag that belongs to the test, because the flag has to
        // be read after the dialog has been deleted.
        void OnTimer(unsigned) override { fired_ = true; }

    private:
        bool& fired_;
    };
    // Created on the heap so that the test can choose the moment at which it goes.
    auto* dialog = new Watched(Plain(), fired);
    dialog->Create();
    std::thread worker([dialog] {
        dialog->SetTimer(410, 1);
        // No timer 411 was set, so a kill from the worker is under way as well as a set when the
        // dialog goes.
        dialog->KillTimer(411);
    });
    worker.join();
    // Deleted before any events are pumped. The pumping that follows gives the worker's calls
    // their chance to reach a dialog that no longer exists.
    delete dialog;
    SleepPumping(std::chrono::milliseconds(30));
    EXPECT_FALSE(fired);
}

} // namespace
