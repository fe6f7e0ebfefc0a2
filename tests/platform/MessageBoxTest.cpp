/*
 * Covers how a message box call turns its flags into an icon and a default answer, and where the
 * call goes: to the newest living recorder, or to standard error when there is neither a recorder
 * nor an application. A recorder takes over when it is constructed and steps back when it is
 * destroyed; it answers from its script in order and then with the default result. The last two
 * tests need a process in which no application was created, so they cannot follow tests that call
 * EnsureTestApplication in the same process.
 */
#include "platform/MessageBox.h"
#include "platform/GuiWait.h"
#include "platform/MessageBoxRecorder.h"
#include "support/ConditionWait.h"
#include "support/TestApplication.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Pairs the flags of a box with the icon expected for them, where 0 means no icon.
struct IconCase
{
    unsigned flags;
    unsigned icon;
};

TEST(MessageBoxTest, ABoxThatNamesNoIconGetsTheDefaultIconOfItsButtons)
{
    // An icon named in the flags wins over the one derived from the buttons: MB_YESNO alone gives
    // the question mark, MB_YESNO | MB_ICONSTOP the stop sign. MB_DEFBUTTON2 must not disturb the
    // choice.
    const IconCase cases[] = {
        {MB_OK, MB_ICONEXCLAMATION},
        {MB_OKCANCEL, MB_ICONEXCLAMATION},
        {MB_YESNO, MB_ICONQUESTION},
        {MB_YESNOCANCEL, MB_ICONQUESTION},
        {MB_YESNO | MB_DEFBUTTON2, MB_ICONQUESTION},
        {MB_OK | MB_ICONSTOP, MB_ICONSTOP},
        {MB_YESNO | MB_ICONSTOP, MB_ICONSTOP},
        {MB_OK | MB_ICONINFORMATION, MB_ICONINFORMATION},
        {MB_OKCANCEL | MB_ICONQUESTION, MB_ICONQUESTION},
        {MB_YESNO | MB_ICONEXCLAMATION, MB_ICONEXCLAMATION},
        {MB_OK | MB_NOICON_FLAG, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MessageBoxIcon(c.flags), c.icon) << "flags 0x" << std::hex << c.flags;
    }
}

struct DefaultCase
{
    unsigned flags;
    int result;
};

TEST(MessageBoxTest, TheDefaultButtonIsTheOneTheFlagsName)
{
    // The position is counted within the buttons of the box, so MB_DEFBUTTON2 gives IDCANCEL for
    // MB_OKCANCEL but IDNO for MB_YESNOCANCEL.
    const DefaultCase cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_DEFBUTTON2, IDOK}, // there is no second button
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MessageBoxDefaultResult(c.flags), c.result) << "flags 0x" << std::hex << c.flags;
    }
}

TEST(MessageBoxTest, TheRecorderCapturesEveryBoxAndAnswersFromItsScriptThenWithDefaults)
{
    EnsureTestApplication();
    SetMessageBoxTitle("ZEV test title");
    MessageBoxRecorder recorder;
    // Two answers serve four calls. The first two take IDNO and IDCANCEL from the script, the
    // third gets IDNO because MB_DEFBUTTON2 names that button, and the last gets IDOK as the
    // default of a plain box.
    recorder.Answer(IDNO);
    recorder.Answer(IDCANCEL);
    EXPECT_EQ(AfxMessageBox("Remove?", MB_YESNO | MB_ICONSTOP), IDNO);
    EXPECT_EQ(AfxMessageBox("Go on?", MB_OKCANCEL, "Export"), IDCANCEL);
    EXPECT_EQ(AfxMessageBox("Sure?", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(AfxMessageBox("Done."), IDOK);

    auto boxes = recorder.Boxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].text, "Remove?");
    EXPECT_EQ(boxes[0].caption, "ZEV test title");
    EXPECT_EQ(boxes[0].flags, unsigned(MB_YESNO | MB_ICONSTOP));
    EXPECT_TRUE(boxes[0].onGuiThread);
    EXPECT_EQ(boxes[1].caption, "Export");
    EXPECT_EQ(boxes[2].answer, IDNO);
    EXPECT_EQ(recorder.Last().text, "Done.");
}

TEST(MessageBoxTest, ANewerRecorderHidesTheOlderOneUntilItGoes)
{
    MessageBoxRecorder outer;
    {
        MessageBoxRecorder inner;
        AfxMessageBox("inner");
        EXPECT_EQ(inner.Count(), 1u);
    }
    AfxMessageBox("outer");
    ASSERT_EQ(outer.Count(), 1u);
    EXPECT_EQ(outer.Last().text, "outer");
}

// A test may replace its recorder by a new one before the old one goes.
TEST(MessageBoxTest, ARecorderThatGoesBeforeANewerOneLeavesItTheOneBefore)
{
    MessageBoxRecorder oldest;
    auto replaced = std::make_unique<MessageBoxRecorder>();
    auto newest = std::make_unique<MessageBoxRecorder>();
    // This is not the reverse order of construction, so a recorder cannot simply put back the one
    // it found when it was made: newest would then bring back the destroyed one instead of oldest.
    replaced.reset();
    newest.reset();
    AfxMessageBox("to the oldest");
    ASSERT_EQ(oldest.Count(), 1u);
    EXPECT_EQ(oldest.Last().text, "to the oldest");
}

TEST(MessageBoxTest, AWorkersBoxRunsOnTheGuiThreadAndTheWorkerGetsTheAnswer)
{
    EnsureTestApplication();
    MessageBoxRecorder recorder;
    recorder.Answer(IDYES);
    std::atomic<bool> done{false};
    // A plain int is enough, because the worker writes it before it ends and this thread reads it
    // only after the join.
    int answer = 0;
    std::thread worker([&] {
        answer = AfxMessageBox("Lost USB link", MB_YESNO | MB_ICONSTOP);
        done = true;
    });
    // The worker's call blocks until the GUI thread has dealt with the box, so this thread has to
    // wait in a way that lets events run. Joining straight away would leave both threads waiting
    // for each other.
    ASSERT_TRUE(WaitFor([&] { return done.load(); }, 10s)) << "worker box dead-locked";
    worker.join();
    EXPECT_EQ(answer, IDYES);
    ASSERT_EQ(recorder.Count(), 1u);
    EXPECT_TRUE(recorder.Last().onGuiThread);
}

TEST(MessageBoxTest, WithoutAnApplicationOrRecorderABoxGoesToStandardErrorAndGivesItsDefault)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr) << "needs a process without an application";
    testing::internal::CaptureStderr();
    const int answer = AfxMessageBox("Order refused !!!", MB_YESNO | MB_DEFBUTTON2, "Logger");
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, IDNO);
    EXPECT_NE(written.find("Order refused !!!"), std::string::npos);
    EXPECT_NE(written.find("Logger"), std::string::npos);
}

TEST(MessageBoxTest, WithoutAnApplicationAWorkersBoxIsRecordedOnItsOwnThread)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr) << "needs a process without an application";
    MessageBoxRecorder recorder;
    recorder.Answer(IDCANCEL);
    int answer = 0;
    // Joining at once works here: without an application there is no GUI thread to hand the box
    // to, so the worker records it itself.
    std::thread([&] { answer = AfxMessageBox("Bad sonde file", MB_OKCANCEL); }).join();
    EXPECT_EQ(answer, IDCANCEL);
    ASSERT_EQ(recorder.Count(), 1u);
    EXPECT_FALSE(recorder.Last().onGuiThread);
}

} // namespace
