/*
 * Tests small free functions: rounding and converting numbers, checking that a file can be read,
 * clearing frame counters, dispatching events and sending a reset to the pages. The number and
 * file tests walk tables of inputs and expected results. The counter and broadcast tests work on
 * state shared by the whole process, theApp and g_published, so they set what they need
 * themselves.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "QtTestApp.h"
#include "app/FreeHelpers.h"
#include "app/ZEV.h"
#include "platform/WindowHandles.h"
#include "support/ConditionWait.h"
#include "support/TestApplication.h"

namespace {

TEST(RoundHalfAway, RoundsHalvesAwayFromZero)
{
    // The sign must not change the distance: -2.5 gives -3, where rounding halves to even would
    // give -2. A double holds 1e9 + 0.5 exactly, so that row is a real tie.
    const struct
    {
        double in;
        double out;
    } cases[] = {
        {2.5, 3.0},   {-2.5, -3.0}, {2.4999, 2.0}, {-2.4999, -2.0},        {0.5, 1.0},
        {-0.5, -1.0}, {0.0, 0.0},   {0.49, 0.0},   {1e9 + 0.5, 1e9 + 1.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundHalfAway(c.in), c.out) << c.in;
    }
}

TEST(DoubleToInt, TruncatesTowardZeroAndStaysInRange)
{
    // In C++ a plain cast to int is undefined for NaN and for values out of range, so these rows
    // fix the results: 1e12 stops at the largest int and NaN becomes 0.
    const struct
    {
        double in;
        int out;
    } cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {0.0, 0},
        {2147483647.0, 2147483647},
        {1e12, std::numeric_limits<int>::max()},
        {-1e12, std::numeric_limits<int>::min()},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<int>::max()},
        {std::nan(""), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DoubleToInt(c.in), c.out) << c.in;
    }
}

// Gives each test a scratch folder whose name holds the process id, so that test runs side by side
// do not share files.
class FileExistsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("zev-fileexists-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

TEST_F(FileExistsTest, TrueForAReadableRegularFileOnly)
{
    const auto file = folder / "run.qvd";
    {
        // The unnamed stream closes at the end of this statement, so the byte is in the file
        // before anything looks at it.
        std::ofstream(file) << "x";
    }
    const auto empty = folder / "empty.hed";
    {
        std::ofstream{empty};
    }
    const auto link = folder / "link.qvd";
    std::filesystem::create_symlink(file, link);
    const auto dangling = folder / "dangling.qvd";
    std::filesystem::create_symlink(folder / "nowhere", dangling);
    const auto pipe = folder / "pipe";
    // Opening a pipe for reading normally blocks until a writer comes, and none does here.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    const struct
    {
        std::string path;
        bool exists;
    } cases[] = {
        {file.string(), true},
        {empty.string(), true},
        {link.string(), true},
        {folder.string(), false}, // a folder opens for reading here, but is no file
        {(folder / "missing").string(), false},
        {dangling.string(), false},
        {pipe.string(), false}, // and must not hang
        {"", false},
        {"/dev/null", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileExists(c.path), c.exists) << c.path;
    }
}

TEST_F(FileExistsTest, FalseForAFileThatCannotBeRead)
{
    if (::geteuid() == 0) {
        GTEST_SKIP() << "the superuser reads every file";
    }
    const auto file = folder / "locked.qvd";
    {
        std::ofstream(file) << "x";
    }
    // Only the file loses its permissions. Deleting it needs rights on the folder, so TearDown()
    // can still clean up.
    std::filesystem::permissions(file, std::filesystem::perms::none);
    EXPECT_FALSE(FileExists(file.string()));
}

TEST(ResetFrameCounters, KeepsTheValidCountOnlyWhenAsked)
{
    for (const bool keep : {true, false}) {
        // Both counters are filled again in each round, since the round before may have cleared
        // them.
        theApp.run.errorFrameCount = 5;
        theApp.run.validFrameCount = 7;
        ResetFrameCounters(keep);
        EXPECT_EQ(theApp.run.errorFrameCount, 0);
        EXPECT_EQ(theApp.run.validFrameCount, keep ? 7 : 0);
    }
}

TEST(DoEvents, DispatchesWhatWaitsOnTheGuiThreadAndNothingElsewhere)
{
    EnsureTestApplication();
    bool ran = false;
    // A queued call only waits in the GUI thread's event queue, so ran stays false until that
    // thread dispatches events.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { ran = true; }, Qt::QueuedConnection);

    std::thread([] { DoEvents(); }).join(); // a worker has no queue of its own
    EXPECT_FALSE(ran);
    DoEvents();
    EXPECT_TRUE(ran);
}

// A window that notes every command it is given, in one list for all.
struct RecordingWindow : CommandTarget
{
    // The list is held by reference and must outlive the window, so the test declares it before
    // its windows.
    RecordingWindow(std::string name, std::vector<std::string>& seen) : name(std::move(name)), seen(seen) {}
    void OnCommand(int id, std::intptr_t value) override
    {
        seen.push_back(name + " " + std::to_string(id) + " " + std::to_string(value));
    }
    std::string name;
    std::vector<std::string>& seen;
};

TEST(BroadcastResetPages, PostsTheResetToThePagesAndTheDepthPanelInTurn)
{
    EnsureTestApplication();
    std::vector<std::string> seen;
    QObject owner;
    RecordingWindow probe("probe", seen), comm("comm", seen), depth("depth", seen), acquisition("acq", seen);
    g_published.hwndProbePage = RegisterWindow(&probe, &owner);
    g_published.hwndCommPage = RegisterWindow(&comm, &owner);
    g_published.hwndDepthPanel = RegisterWindow(&depth, &owner);
    g_published.hwndAcquisitionPage = RegisterWindow(&acquisition, &owner);

    BroadcastResetPages();
    EXPECT_TRUE(seen.empty()); // posted, not run inside the call
    // The result of the wait is not checked: after a timeout the comparison below fails and shows
    // what did arrive.
    WaitFor([&] { return seen.size() == 4; }, std::chrono::seconds(2));
    EXPECT_EQ(seen, (std::vector<std::string>{"probe 1651 0", "comm 1651 0", "depth 1651 0", "acq 1651 0"}));

    // A page that is not there (the setup window not built yet) is skipped.
    seen.clear();
    // Two ways of being absent: this handle stays published but its window is unregistered, while
    // the probe page's handle is zero. Neither may disturb the order of the other two.
    UnregisterWindow(g_published.hwndCommPage);
    g_published.hwndProbePage = 0;
    BroadcastResetPages();
    WaitFor([&] { return seen.size() == 2; }, std::chrono::seconds(2));
    EXPECT_EQ(seen, (std::vector<std::string>{"depth 1651 0", "acq 1651 0"}));

    // The published handles outlive this test, so they are cleared before the windows on its stack
    // are destroyed.
    g_published.hwndCommPage = 0;
    g_published.hwndDepthPanel = 0;
    g_published.hwndAcquisitionPage = 0;
}

} // namespace
