/*
 * Checks that dialog members and control wrappers end the program with a message naming the call
 * when a worker thread uses them, and that the same calls work on the GUI thread. Each test builds
 * a small dialog and sends calls through FromAWorker. The forced stop is checked with death tests,
 * which run their statement in a child process, so the test's own process lives on.
 */
#include "platform/GuiThreadCheck.h"
#include "RecordingDialog.h"
#include "support/TestApplication.h"

#include <QComboBox>
#include <gtest/gtest.h>
#include <thread>

namespace {

DialogTemplate OneComboTemplate()
{
    DialogTemplate t;
    t.id = 32010;
    t.cx = 100;
    t.cy = 40;
    t.controls = {
        {1206, ControlKind::ComboBox, "", 7, 7, 60, 50, CS_DROPDOWNLIST},
        {1204, ControlKind::Edit, "", 7, 24, 50, 12, CS_TABSTOP},
    };
    return t;
}

// Runs `call` on a worker thread and waits for it.
template <typename Call> void FromAWorker(Call call)
{
    // Joining before the return lets callers capture their locals by reference.
    std::thread worker(call);
    worker.join();
}

class GuiThreadCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The dying child starts afresh instead of forking a process with
        // the application's threads in it.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EnsureTestApplication();
    }
};

#ifdef NDEBUG
// GTEST_SKIP returns from the function it stands in, so this has to be a macro used in the test
// body itself.
#define SKIP_IN_RELEASE_BUILDS() GTEST_SKIP() << "release builds do not check the thread"
#else
#define SKIP_IN_RELEASE_BUILDS()
#endif

TEST_F(GuiThreadCheckTest, ADialogMemberCalledFromAWorkerStopsTheProgramNamingIt)
{
    SKIP_IN_RELEASE_BUILDS();
    RecordingDialog dialog(OneComboTemplate());
    dialog.Create();
    EXPECT_DEATH(FromAWorker([&] { dialog.SetDlgItemText(1204, "12"); }),
                 "SetDlgItemText.*off the GUI thread");
    EXPECT_DEATH(FromAWorker([&] { dialog.GetDlgItem(1204); }), "GetDlgItem.*off the GUI thread");
}

TEST_F(GuiThreadCheckTest, AControlWrapperCalledFromAWorkerStopsTheProgramNamingIt)
{
    SKIP_IN_RELEASE_BUILDS();
    RecordingDialog dialog(OneComboTemplate());
    dialog.Create();
    CComboBox combo(dialog.GetDlgItem(1206));
    EXPECT_DEATH(FromAWorker([&] { combo.AddString("Live"); }), "AddString.*off the GUI thread");
}

TEST_F(GuiThreadCheckTest, TheSameCallsPassOnTheGuiThreadAndATimerPassesFromAWorker)
{
    RecordingDialog dialog(OneComboTemplate());
    dialog.Create();
    CComboBox combo(dialog.GetDlgItem(1206));
    EXPECT_EQ(combo.AddString("Live"), 0);
    EXPECT_TRUE(dialog.SetDlgItemText(1204, "12"));
    FromAWorker([&] {
        // A minute is far longer than the test takes, so the timer is killed before it can go off.
        dialog.SetTimer(7, 60000);
        dialog.KillTimer(7);
    });
}

} // namespace
