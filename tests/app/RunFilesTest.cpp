/*
 * Checks how a run path is split into folder, run name and extension, and how the header beside a
 * run is found. The lookup tests use real files: the fixture gives each test an empty temporary
 * folder, Touch creates files there, and Path only builds a name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "app/RunFiles.h"

namespace fs = std::filesystem;

namespace {

class RunFilesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("zev_runfiles_" + std::to_string(::getpid()));
        // A folder left behind by a killed process with the same id could hold stray headers.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    std::string Touch(const std::string& name)
    {
        const fs::path path = folder_ / name;
        std::ofstream(path) << "x";
        return path.string();
    }
    std::string Path(const std::string& name) const { return (folder_ / name).string(); }

    fs::path folder_;
};

TEST_F(RunFilesTest, SplitsFolderRunNameAndExtension)
{
    // Only the last dot splits, so the run name keeps ".run".
    const RunFileNames names = SplitRunPath("/data/wells/W12.run.QVD");
    EXPECT_EQ(names.folder, "/data/wells/");
    EXPECT_EQ(names.runName, "W12.run");
    EXPECT_EQ(names.extension, "QVD");
    EXPECT_TRUE(HasRunExtension("/data/W12.QvD"));
    EXPECT_FALSE(HasRunExtension("/data/W12.las"));
    EXPECT_FALSE(HasRunExtension("/data.qvd/W12"));
    EXPECT_EQ(HeaderPathForRun("/data/W12.QVD"), "/data/W12.hed");
}

TEST_F(RunFilesTest, FindsTheHeaderBesideTheRunInAnyLetterCase)
{
    struct Case
    {
        const char* run;
        const char* header;
    };
    const Case cases[] = {{"a.qvd", "a.hed"}, {"B.QVD", "B.HED"}, {"c.QVD", "c.hed"}, {"d.qvd", "d.Hed"}};
    for (const auto& c : cases) {
        // Only the header is created; the lookup needs just the run's path.
        const std::string header = Touch(c.header);
        EXPECT_EQ(FindRunHeader(Path(c.run)), header) << c.run;
    }
}

TEST_F(RunFilesTest, NoHeaderForARunWithoutOneOrWithAnotherRunsHeader)
{
    Touch("other.hed");
    Touch("a.hed.bak");
    EXPECT_EQ(FindRunHeader(Path("a.qvd")), std::nullopt);
    // A missing folder gives no header rather than an exception.
    EXPECT_EQ(FindRunHeader(Path("missing/a.qvd")), std::nullopt);
}

} // namespace
