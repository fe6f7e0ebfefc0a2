/*
 * Tests how a run file is opened and when it is refused. For appending, Open() is given a walk
 * that tells where the last whole record ends: a usable end cuts the bytes behind it, while a
 * missing, negative or too large one refuses the file and leaves it unchanged. Other tests put a
 * pipe, a device, a link or a folder in the file's place, which the open itself must notice. The
 * fixture supplies the file and one RunDataFile, which several tests open repeatedly.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/RunDataFile.h"

namespace {

namespace fs = std::filesystem;

// The file's own records are checked by the stream library; here a stand-in
// says where they end, so that only the cutting and the refusals are tested.
class RunDataFileOpen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("zev_rundatafile_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        path = (folder / "run.qvd").string();
        // The ends used in the tests are measured against these 100 bytes: 60 leaves 40 to cut,
        // 100 leaves none and 101 lies behind the file.
        std::ofstream(path, std::ios::binary) << std::string(100, 'x');
    }
    void TearDown() override
    {
        // The member outlives TearDown(), so the file is closed here before its folder is removed.
        file.Close();
        fs::remove_all(folder);
    }
    std::size_t FileSize() const { return fs::file_size(path); }
    // Makes a walk that ignores the file and gives a fixed end; nullopt plays a walk that failed.
    // The end is copied into the lambda, which can therefore outlive this call.
    static RunDataFile::WholeRecordsEnd EndsAt(std::optional<std::int64_t> end)
    {
        return [end](const std::string&) { return end; };
    }

    fs::path folder;
    std::string path;
    RunDataFile file;
};

TEST_F(RunDataFileOpen, CutsOnlyTheBytesBehindTheLastWholeRecord)
{
    ASSERT_TRUE(file.Open(path, false, EndsAt(60))) << file.LastError();
    EXPECT_EQ(FileSize(), 60u);
    EXPECT_EQ(file.CutBytes(), 40);
    EXPECT_NE(file.CutNotice().find("40 bytes"), std::string::npos) << file.CutNotice();
    // 60 + 28 = 88. Had the 40 bytes stayed in the file, appending would give 128.
    const std::vector<std::uint8_t> record(28, 7);
    ASSERT_EQ(file.WriteRecord(record, false), RunDataFile::WriteResult::Ok);
    EXPECT_EQ(FileSize(), 88u) << "the next record starts where the whole ones end";
}

TEST_F(RunDataFileOpen, RefusesToAppendWhenTheRecordsCannotBeChecked)
{
    struct Row
    {
        const char* what;
        RunDataFile::WholeRecordsEnd walk;
    } rows[] = {
        {"no walk given", {}},
        {"the walk cannot read the file", EndsAt(std::nullopt)},
        {"the walk ends behind the file", EndsAt(101)},
        {"the walk gives a negative end", EndsAt(-1)},
    };
    for (const auto& row : rows) {
        EXPECT_FALSE(file.Open(path, false, row.walk)) << row.what;
        EXPECT_FALSE(file.IsOpen()) << row.what;
        EXPECT_FALSE(file.LastError().empty()) << row.what;
        EXPECT_EQ(FileSize(), 100u) << row.what << ": the file stays as it was";
        EXPECT_EQ(file.WriteRecord(std::vector<std::uint8_t>(28, 7), false),
                  RunDataFile::WriteResult::NotOpen);
    }
}

// The recording flow refuses a pipe before it opens the run; one swapped in
// afterwards must still not hold the open until some reader comes, nor take
// the run's records.
TEST_F(RunDataFileOpen, APipeIsRefusedWithoutWaitingForAReader)
{
    const std::string pipe = (folder / "pipe.qvd").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const bool withReader : {false, true}) {
        for (const bool truncate : {false, true}) {
            SCOPED_TRACE(std::string(withReader ? "a reader" : "no reader") +
                         (truncate ? ", new" : ", append"));
            // Without O_NONBLOCK this open would itself wait, as the pipe has no writer yet.
            const int reader = withReader ? ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK) : -1;
            // Opening a pipe for writing can block until a reader comes, so Open() runs on a
            // thread of its own and the future puts a limit on the wait.
            std::packaged_task<bool()> open([&] { return file.Open(pipe, truncate, EndsAt(0)); });
            std::future<bool> opened = open.get_future();
            std::thread opener(std::move(open));
            const bool returned = opened.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
            // A reader lets an open that waits for one go on.
            const int rescuer = returned ? -1 : ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
            // The rescuer has to come first: with an open still blocked, join() would never
            // return.
            opener.join();
            EXPECT_TRUE(returned) << "the open waited for a reader";
            EXPECT_FALSE(opened.get());
            EXPECT_FALSE(file.IsOpen());
            EXPECT_EQ(file.LastError(), "not a regular file");
            file.Close();
            // The reader is closed only now, so that it was there during the whole open; -1 marks
            // a descriptor this round did not use.
            for (const int fd : {reader, rescuer}) {
                if (fd >= 0) {
                    ::close(fd);
                }
            }
        }
    }
}

// A device, a link to one or a folder put in the run's place after the flow
// looked at it: a device would swallow the whole run without a word.
TEST_F(RunDataFileOpen, AnythingButARegularFileIsRefusedByTheOpenItself)
{
    const std::string link = (folder / "link.qvd").string();
    fs::create_symlink("/dev/zero", link);
    const std::string subfolder = (folder / "folder.qvd").string();
    fs::create_directory(subfolder);
    const struct
    {
        const char* what;
        std::string path;
    } rows[] = {{"device", "/dev/null"}, {"link to a device", link}, {"folder", subfolder}};
    for (const auto& row : rows) {
        for (const bool truncate : {false, true}) {
            SCOPED_TRACE(std::string(row.what) + (truncate ? ", new" : ", append"));
            // The walk's end of 0 is acceptable even for an empty file, so the refusal comes from
            // the kind of file, as the error text confirms.
            EXPECT_FALSE(file.Open(row.path, truncate, EndsAt(0)));
            EXPECT_FALSE(file.IsOpen());
            EXPECT_TRUE(file.FoundNoRegularFile());
            EXPECT_EQ(file.LastError(), "not a regular file");
            EXPECT_EQ(file.WriteRecord(std::vector<std::uint8_t>(28, 7), false),
                      RunDataFile::WriteResult::NotOpen);
        }
    }
    // The flag describes the latest open only: after six refusals, one good open clears it.
    ASSERT_TRUE(file.Open(path, false, EndsAt(100)));
    EXPECT_FALSE(file.FoundNoRegularFile()) << "a regular file opens";
}

TEST_F(RunDataFileOpen, ReopeningForgetsTheLastCut)
{
    ASSERT_TRUE(file.Open(path, false, EndsAt(60)));
    // The first open has already cut the file to 60 bytes, so the same end now leaves 60 - 60 = 0
    // to cut, and the earlier 40 must not linger.
    ASSERT_TRUE(file.Open(path, false, EndsAt(60)));
    EXPECT_EQ(file.CutBytes(), 0);
    EXPECT_EQ(file.CutNotice(), "");
}

} // namespace
