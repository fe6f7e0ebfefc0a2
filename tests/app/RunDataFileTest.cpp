#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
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
        std::ofstream(path, std::ios::binary) << std::string(100, 'x');
    }
    void TearDown() override
    {
        file.Close();
        fs::remove_all(folder);
    }
    std::size_t FileSize() const { return fs::file_size(path); }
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

TEST_F(RunDataFileOpen, ReopeningForgetsTheLastCut)
{
    ASSERT_TRUE(file.Open(path, false, EndsAt(60)));
    ASSERT_TRUE(file.Open(path, false, EndsAt(60)));
    EXPECT_EQ(file.CutBytes(), 0);
    EXPECT_EQ(file.CutNotice(), "");
}

} // namespace
