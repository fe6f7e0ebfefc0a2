/*
 * Captures standard error to check what the debug output functions write, first from one thread
 * and then from six at once, and uses a recorder to check the order of beeps.
 */
#include "platform/DebugOutput.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(DebugOutputTest, TextGoesToStandardErrorAsItIs)
{
    testing::internal::CaptureStderr();
    OutputDebugString("Function: CToolsStream::WriteDataFile\nFile: ToolsStream\nLine: 12\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Function: CToolsStream::WriteDataFile\nFile: ToolsStream\nLine: 12\n");
}

TEST(DebugOutputTest, AFailureLocationIsWrittenAsThreeLines)
{
    testing::internal::CaptureStderr();
    OutputFailureLocation("CDephtDlg::PutDataOnScreen", "DephtDlg", 431);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Function: CDephtDlg::PutDataOnScreen\nFile: DephtDlg\nLine: 431\n");
}

TEST(DebugOutputTest, TextsFromSeveralThreadsDoNotInterleave)
{
    // The capture is for the whole process, so it starts before the first thread and is read only
    // after the last join.
    testing::internal::CaptureStderr();
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([t] {
            // "thread " and one digit make 8 characters, and 200 copies of the thread's own letter
            // bring the line to 208. The newline is not counted below, as getline drops it.
            const std::string line = "thread " + std::to_string(t) + std::string(200, 'a' + t) + "\n";
            for (int i = 0; i < 100; ++i) {
                OutputDebugString(line);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::istringstream written(testing::internal::GetCapturedStderr());
    std::string line;
    int lines = 0;
    while (std::getline(written, line)) {
        ++lines;
        ASSERT_EQ(line.size(), 208u) << line;
        // From index 8 on, each character must equal the last one; a letter from another thread
        // would be found here.
        EXPECT_EQ(line.find_first_not_of(line.back(), 8), std::string::npos) << line;
    }
    EXPECT_EQ(lines, 600);
}

TEST(DebugOutputTest, ABeepRecorderSeesEveryBeepInOrderFromAnyThread)
{
    BeepRecorder recorder;
    // Joining before the next Beep fixes the order, so the worker's two beeps must come first.
    std::thread([] {
        Beep(1200, 100);
        Beep(300, 200);
    }).join();
    Beep(255, 100);
    const std::vector<std::pair<unsigned, unsigned>> expected = {{1200, 100}, {300, 200}, {255, 100}};
    EXPECT_EQ(recorder.Beeps(), expected);
}

} // namespace
