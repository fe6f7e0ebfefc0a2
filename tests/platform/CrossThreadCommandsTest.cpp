/*
 * A worker thread sends three commands and one question to a window owned by the GUI thread, which
 * meanwhile waits for the worker to finish. The panel logs each command with the thread it ran on,
 * and the recorder answers the message box, so the test can check order, thread and answer
 * afterwards.
 */
#include "platform/GuiWait.h"
#include "platform/MessageBox.h"
#include "platform/MessageBoxRecorder.h"
#include "platform/WindowHandles.h"
#include "support/ConditionWait.h"
#include "support/TestApplication.h"

#include <QObject>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

class PanelWindow : public QObject, public CommandTarget
{
public:
    void OnCommand(int id, std::intptr_t value) override
    {
        std::lock_guard lock(mutex);
        log.push_back({id, value, IsGuiThread()});
    }
    struct Entry
    {
        int id;
        std::intptr_t value;
        bool onGuiThread;
    };
    std::mutex mutex;
    std::vector<Entry> log;
};

// The whole road of a worker's notifications while the GUI thread waits for
// that worker: queued posts, a blocking send and a message box.
TEST(CrossThreadCommandsTest, AWorkerPostsSendsAndAsksWhileTheGuiThreadWaitsForIt)
{
    EnsureTestApplication();
    MessageBoxRecorder recorder;
    // The answer is set before the worker starts, so the box finds it whenever it opens.
    recorder.Answer(IDNO);
    PanelWindow panel;
    const HWND handle = RegisterWindow(&panel, &panel);

    // Only this flag is read while the worker runs. The plain variables sent and answer are read
    // after join, which makes the worker's writes visible.
    std::atomic<bool> done{false};
    bool sent = false;
    int answer = 0;
    std::thread worker([&] {
        PostCommand(handle, 1657, 1);
        sent = SendCommand(handle, 1658, 2);
        answer = AfxMessageBox("Exit ?", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
        PostCommand(handle, 1659, 3);
        done = true;
    });
    ASSERT_TRUE(WaitFor([&] { return done.load(); }, 10s)) << "dead-lock";
    worker.join();
    // done is set as soon as command 1659 is queued, so the wait can end before the panel has
    // received it.
    SleepPumping(20ms); // the last post

    EXPECT_TRUE(sent);
    EXPECT_EQ(answer, IDNO);
    ASSERT_EQ(recorder.Count(), 1u);
    EXPECT_EQ(recorder.Last().text, "Exit ?");
    EXPECT_TRUE(recorder.Last().onGuiThread);
    ASSERT_EQ(panel.log.size(), 3u);
    // The log must hold 1657, 1658, 1659 in that order: the blocking send may not overtake the
    // post queued before it.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(panel.log[i].id, 1657 + static_cast<int>(i));
        EXPECT_TRUE(panel.log[i].onGuiThread);
    }
}

} // namespace
