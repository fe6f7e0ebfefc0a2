#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/RunDataFile.h"
#include "app/RunFileSyncer.h"
#include "stream/RunFileReader.h"
#include "stream/StreamFixture.h"

// A recording killed at any moment keeps every record it accepted, and the
// next recording appended to the same file is readable too. The recording
// runs in a child: this very program, started again with the child's test
// selected, which records until it is killed and tells the parent each record
// it accepted.

namespace {

constexpr const char* kPipeVariable = "ZEV_CRASH_REPORT_FD";
constexpr const char* kPathVariable = "ZEV_CRASH_RUN_PATH";
constexpr const char* kBaseVariable = "ZEV_CRASH_BASE_CM";
// Each recording starts this many centimetres below the last, so that its
// records are told apart in the file.
constexpr std::int32_t kRunSpacingCm = 100000;

// The child: records time-mode samples one depth centimetre apart, through
// the decoders and the record writer, into the run file opened as the
// recording control opens it, with the sync to the disk running.
class CrashChild : public StreamTest
{
protected:
    static void Report(int fd)
    {
        const char line = '\n';
        (void)!::write(fd, &line, 1);
    }
};

TEST_F(CrashChild, RecordsUntilKilled)
{
    const char* fdText = std::getenv(kPipeVariable);
    if (fdText == nullptr) {
        GTEST_SKIP() << "runs only as the child of the kill test";
    }
    const int reportFd = std::atoi(fdText);
    const std::string path = std::getenv(kPathVariable);
    const std::int32_t baseCm = std::atoi(std::getenv(kBaseVariable));
    UpdatePaths([&](PathSettings& paths) { paths.dataPath = path; });
    UpdateParams([&](AcquisitionParams& block) { block.recordingMode = RecModeTime; });

    RunDataFile& file = *theApp.pDataFile;
    ASSERT_TRUE(file.Open(path, false, RunFileWholeRecordsEnd)) << file.LastError();
    RunFileSyncer syncer([&file] { return file.SyncToDisk(); });
    // The write observer runs once the record was handed to the kernel.
    file.SetWriteObserver([&syncer, reportFd] {
        syncer.RecordAccepted();
        Report(reportFd);
    });
    theApp.run.elapsedRef = CZEV_App::SteadyNowNs();
    theApp.run.firstRecordPending = true;
    theApp.pStateFlags->recording = true;
    theApp.pStateFlags->recordingSuspended = false;

    RecordingSinks sinks;
    CToolsStream stream{sinks.All()};
    for (std::int32_t i = 0; i < 100000; ++i) {
        SpectrumFrameSpec frame;
        frame.status = RecModeTime;
        frame.counter = baseCm + i;
        stream.DecodeSpectrumFrame(SpectrumRecord(frame));
        // The logger's pace, roughly: the kill must find the writer at work
        // and idle alike.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    FAIL() << "never killed";
}

struct ChildRun
{
    pid_t pid = -1;
    int reportFd = -1;
};

ChildRun StartChild(const std::string& path, std::int32_t baseCm)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::setenv(kPipeVariable, std::to_string(fds[1]).c_str(), 1);
        ::setenv(kPathVariable, path.c_str(), 1);
        ::setenv(kBaseVariable, std::to_string(baseCm).c_str(), 1);
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, STDOUT_FILENO);
        char filter[] = "--gtest_filter=CrashChild.RecordsUntilKilled";
        char self[] = "/proc/self/exe";
        char* argv[] = {self, filter, nullptr};
        ::execv(self, argv);
        ::_exit(127);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

// Reads report lines until at least `wanted` were seen or the child ended;
// gives the count (more may have come in the last read).
std::int64_t ReadReports(int fd, std::int64_t wanted)
{
    std::int64_t count = 0;
    char buffer[256];
    while (count < wanted) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        count += got;
    }
    return count;
}

// The records of the file grouped by the recording that wrote them: each
// group's depths must run on one centimetre at a time from its start.
std::vector<std::int64_t> RecordsPerRun(const std::string& path, std::string& fault)
{
    std::vector<std::int64_t> perRun;
    RunFileReader reader;
    if (!reader.Open(path)) {
        fault = "cannot open: " + reader.LastError();
        return perRun;
    }
    RunRecord record;
    RunRead read;
    while ((read = reader.Next(record)) == RunRead::Record) {
        // The writer keeps whole millimetres; a centimetre may come out a hair short.
        const std::int32_t cm = (record.head.depthMm + 5) / 10;
        const auto run = static_cast<std::size_t>(cm / kRunSpacingCm);
        if (run + 1 < perRun.size() || run > perRun.size()) {
            fault = "a record of run " + std::to_string(run) + " out of order";
            return perRun;
        }
        if (run == perRun.size()) {
            perRun.push_back(0);
        }
        if (cm % kRunSpacingCm != perRun[run]) {
            fault = "run " + std::to_string(run) + " lost the record at " + std::to_string(perRun[run]);
            return perRun;
        }
        ++perRun[run];
    }
    if (read != RunRead::End) {
        fault = "the file does not end cleanly: " + std::to_string(static_cast<int>(read));
    }
    return perRun;
}

TEST(RecordingKill, EveryAcceptedRecordSurvivesAKillAndTheNextRunAppends)
{
    const std::string folder = ::testing::TempDir() + "zev_crash_" + std::to_string(::getpid());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/run.qvd";
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<int> recordsBeforeKill(1, 60);
    std::uniform_int_distribution<int> extraMicroseconds(0, 3000);

    constexpr int kKills = 24;
    std::vector<std::int64_t> reported;
    for (int run = 0; run < kKills; ++run) {
        const ChildRun child = StartChild(path, run * kRunSpacingCm);
        ASSERT_GT(child.pid, 0);
        const std::int64_t wanted = recordsBeforeKill(random);
        std::int64_t accepted = ReadReports(child.reportFd, wanted);
        ASSERT_GE(accepted, wanted) << "the child ended early in run " << run;
        // Anywhere in the writing: between records, in the middle of one.
        std::this_thread::sleep_for(std::chrono::microseconds(extraMicroseconds(random)));
        ::kill(child.pid, SIGKILL);
        int status = 0;
        ::waitpid(child.pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        // Reports written before the kill are still in the pipe.
        char buffer[256];
        ssize_t got = 0;
        while ((got = ::read(child.reportFd, buffer, sizeof buffer)) > 0) {
            accepted += got;
        }
        ::close(child.reportFd);
        reported.push_back(accepted);

        std::string fault;
        const std::vector<std::int64_t> found = RecordsPerRun(path, fault);
        ASSERT_EQ(fault, "") << "after run " << run;
        ASSERT_EQ(found.size(), reported.size());
        for (std::size_t r = 0; r < found.size(); ++r) {
            // A record written just before the kill may have missed its report.
            EXPECT_GE(found[r], reported[r]) << "run " << r;
            EXPECT_LE(found[r], reported[r] + 1) << "run " << r;
        }
    }
    std::filesystem::remove_all(folder);
}

} // namespace
