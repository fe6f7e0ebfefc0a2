#include "platform/CoalescedRepaint.h"
#include "platform/GuiCallQueue.h"
#include "platform/GuiWait.h"
#include "support/ConditionWait.h"
#include "support/TestApplication.h"

#include <QObject>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Counts the redraws and whether each ran on the GUI thread.
struct RepaintCounter
{
    std::atomic<int> repaints{0};
    std::atomic<bool> allOnGuiThread{true};
    std::function<void()> Redraw()
    {
        return [this] {
            allOnGuiThread = allOnGuiThread && IsGuiThread();
            ++repaints;
        };
    }
};

class CoalescedRepaintTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureTestApplication(); }

    // Waits, with a bound no loaded machine reaches, until a redraw ran and
    // none is pending any more.
    static bool Settled(const RepaintCounter& counter, const CoalescedRepaint& repaint)
    {
        return WaitFor([&] { return counter.repaints > 0 && !repaint.IsPending(); }, 20s);
    }

    QObject owner;
    RepaintCounter counter;
};

TEST_F(CoalescedRepaintTest, AThousandRequestsFromAWorkerWithinOnePeriodGiveOneOrTwoRedraws)
{
    // A period far longer than a worker takes for a thousand requests.
    CoalescedRepaint repaint(&owner, 500, counter.Redraw());
    std::thread worker([&] {
        for (int i = 0; i < 1000; ++i) {
            repaint.RequestRepaint();
        }
    });
    worker.join();
    ASSERT_TRUE(Settled(counter, repaint));
    EXPECT_GE(counter.repaints, 1);
    EXPECT_LE(counter.repaints, 2);
    EXPECT_TRUE(counter.allOnGuiThread);
}

TEST_F(CoalescedRepaintTest, NothingIsDrawnBeforeTheRequestAndEachLaterRequestDrawsAgain)
{
    CoalescedRepaint repaint(&owner, 20, counter.Redraw());
    SleepPumping(60ms);
    EXPECT_EQ(counter.repaints, 0) << "a redraw ran without a request";
    for (int round = 1; round <= 3; ++round) {
        std::thread worker([&] { repaint.RequestRepaint(); });
        worker.join();
        ASSERT_TRUE(WaitFor([&] { return counter.repaints == round && !repaint.IsPending(); }, 20s))
            << "round " << round;
    }
    repaint.RequestRepaint(); // from the GUI thread as well
    ASSERT_TRUE(WaitFor([&] { return counter.repaints == 4; }, 20s));
}

// A control whose period depends on its mode (live or replay) gives it as a
// function: it is asked for at each arming, not once for good.
TEST_F(CoalescedRepaintTest, APeriodGivenAsAFunctionIsAskedForAtEachArming)
{
    std::atomic<int> asked{0};
    CoalescedRepaint repaint(
        &owner,
        [&] {
            ++asked;
            return 10u;
        },
        counter.Redraw());
    for (int round = 1; round <= 3; ++round) {
        repaint.RequestRepaint();
        repaint.RequestRepaint(); // within the period: no second arming
        ASSERT_TRUE(WaitFor([&] { return counter.repaints == round && !repaint.IsPending(); }, 20s))
            << "round " << round;
        EXPECT_EQ(asked, round);
    }
}

TEST_F(CoalescedRepaintTest, ARequestWhileRedrawingIsDrawnAtTheNextPeriod)
{
    CoalescedRepaint* repaint = nullptr;
    bool askedAgain = false;
    repaint = new CoalescedRepaint(&owner, 20, [&] {
        ++counter.repaints;
        if (!askedAgain) {
            askedAgain = true;
            repaint->RequestRepaint(); // a sample that came while drawing
        }
    });
    repaint->RequestRepaint();
    ASSERT_TRUE(WaitFor([&] { return counter.repaints == 2 && !repaint->IsPending(); }, 20s));
}

TEST_F(CoalescedRepaintTest, AnOwnerThatGoesWithARequestOnItsWayDrawsNothing)
{
    auto window = std::make_unique<QObject>();
    auto* repaint = new CoalescedRepaint(window.get(), 0, counter.Redraw());
    std::thread worker([&] { repaint->RequestRepaint(); });
    worker.join();
    window.reset();
    // A call queued after the request: once it ran, the request had its turn.
    std::atomic<bool> behind{false};
    PostToGuiThread([&] { behind = true; });
    ASSERT_TRUE(WaitFor([&] { return behind.load(); }, 20s));
    EXPECT_EQ(counter.repaints, 0);
}

} // namespace
