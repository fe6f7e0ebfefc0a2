/*
 * Checks that a file is replaced in one step or left as it was. Open starts a temporary file in
 * the target's folder, Write adds to it and Commit puts it in place of the target; a writer
 * destroyed before Commit takes its temporary with it. The tests read the target and count the
 * folder's entries to catch a lost old file or a leftover.
 */
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "header/HeaderTestSupport.h"
#include "settings/WholeFileWriter.h"

namespace {

using header_test::ReadAll;
using header_test::TempFolder;
using header_test::WriteAll;
using Result = WholeFileWriter::Result;

Result WriteWhole(const std::string& path, const std::string& bytes)
{
    WholeFileWriter writer;
    if (!writer.Open(path)) {
        return Result::CannotCreate;
    }
    // The result can be ignored here: a failed write is remembered and Commit reports it as
    // WriteFailed.
    writer.Write(bytes);
    return writer.Commit();
}

TEST(WholeFileWriter, ReplacesAnOlderFileAndLeavesNoTemporary)
{
    TempFolder folder;
    const std::string path = folder.File("run.hed");
    // Longer than the new text, so an old tail left behind would show in the comparison.
    WriteAll(path, std::string(5000, 'x'));

    EXPECT_EQ(WriteWhole(path, "[General]\r\nScale=100\r\n"), Result::Written);
    EXPECT_EQ(ReadAll(path), "[General]\r\nScale=100\r\n");
    EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST(WholeFileWriter, FolderThatTakesNoFileIsReported)
{
    TempFolder folder;
    WriteAll(folder.File("blocker"), "a file where the folder should be");
    // Open still succeeds for this path, so the case fails only when Commit tries to replace the
    // folder.
    std::filesystem::create_directory(folder.File("taken.hed"));
    struct Case
    {
        const char* what;
        std::string path;
        Result expected;
    };
    const Case cases[] = {
        {"a file in place of the folder", folder.File("blocker/run.hed"), Result::CannotCreate},
        {"a missing folder", folder.File("missing/run.hed"), Result::CannotCreate},
        {"a folder that nobody may write", "/proc/zev_header_probe.hed", Result::CannotCreate},
        {"a folder in place of the file", folder.File("taken.hed"), Result::CannotReplace},
        {"no file name", folder.File(""), Result::CannotCreate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WriteWhole(c.path, "[General]\r\n"), c.expected);
    }
    // Nothing but the two blockers: no temporary file was left behind.
    EXPECT_EQ(folder.EntryCount(), 2u);
    EXPECT_EQ(ReadAll(folder.File("blocker")), "a file where the folder should be");
}

TEST(WholeFileWriter, ReadOnlyFolderIsReported)
{
    if (::geteuid() == 0) {
        GTEST_SKIP() << "folder permissions do not bind the superuser";
    }
    TempFolder folder;
    const std::string path = folder.File("run.hed");
    WriteAll(path, "old");
    // The folder loses its write permission, not the file: what fails is making a new entry beside
    // the old one.
    std::filesystem::permissions(folder.path,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_EQ(WriteWhole(path, "new"), Result::CannotCreate);
    EXPECT_EQ(ReadAll(path), "old");
}

TEST(WholeFileWriter, WriteThatFailsHalfwayKeepsTheOldFileWhole)
{
    TempFolder folder;
    const std::string path = folder.File("run.hed");
    WriteAll(path, "the previous header");
    const std::string big(64 * 1024, 'y');
    {
        header_test::FileSizeLimit limit(4096);
        WholeFileWriter writer;
        ASSERT_TRUE(writer.Open(path));
        // 64 KiB against a limit of 4096 bytes, so the write breaks off after Open has succeeded.
        EXPECT_FALSE(writer.Write(big));
        EXPECT_FALSE(writer.Write("more")); // a failed writer stays failed
        EXPECT_EQ(writer.Commit(), Result::WriteFailed);
    }
    EXPECT_EQ(ReadAll(path), "the previous header");
    EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST(WholeFileWriter, WriterDroppedBeforeCommitLeavesNothing)
{
    TempFolder folder;
    {
        WholeFileWriter writer;
        ASSERT_TRUE(writer.Open(folder.File("run.hed")));
        writer.Write("half a header");
    }
    EXPECT_EQ(folder.EntryCount(), 0u);
}

} // namespace
