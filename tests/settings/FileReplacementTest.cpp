/*
 * Replaces a file in two ways, as one text and in chunks, and runs both through the same table of
 * cases. Each case sets up a folder, an old file and perhaps an obstacle, performs the write while
 * recording the paths that are flushed, and then checks the result, contents, mode and folder. A
 * replacement must succeed completely or leave the old file as it was.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "header/HeaderTestSupport.h"
#include "settings/AtomicFile.h"
#include "settings/WholeFileWriter.h"

namespace {

using header_test::ReadAll;
using header_test::TempFolder;
using header_test::WriteAll;

// The two ways callers replace a file: a whole text at once (settings, header
// patches) and chunk by chunk (exports, the header file).
bool WriteWholeText(const std::string& path, const std::string& bytes)
{
    return WriteFileAtomically(path, bytes);
}

bool WriteInChunks(const std::string& path, const std::string& bytes)
{
    WholeFileWriter writer;
    if (!writer.Open(path)) {
        return false;
    }
    // The second chunk takes the rest, so an odd length loses nothing: 5 bytes go as 2 and 3.
    const std::size_t half = bytes.size() / 2;
    const bool written = writer.Write(bytes.substr(0, half)) && writer.Write(bytes.substr(half));
    // Commit stands first so that it runs even after a failed write; with the operands swapped, it
    // would be skipped then.
    return writer.Commit() == WholeFileWriter::Result::Written && written;
}

// The permission bits with the set-id and sticky bits, or 0 when there is no such file.
mode_t ModeOf(const std::string& path)
{
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

mode_t CurrentUmask()
{
    // The mask can be read only by setting it, so it is put back at once. It belongs to the whole
    // process.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

struct Shape
{
    const char* name;
    std::function<bool(const std::string&, const std::string&)> write;
};

// The first four fields set the scene, and replaced tells whether the new text must be in place
// afterwards.
struct Case
{
    const char* what;
    std::optional<mode_t> oldMode; // none: no file yet
    bool readOnlyFolder;
    bool failingWrite;
    bool replaced;
};

TEST(FileReplacementTest, EveryCallerGetsAFlushedFileThatKeepsTheOldMode)
{
    const Shape shapes[] = {{"whole text", WriteWholeText}, {"in chunks", WriteInChunks}};
    const Case cases[] = {
        {"a new file", std::nullopt, false, false, true},
        {"an existing file of mode 0600", 0600, false, false, true},
        {"an existing file of mode 0644", 0644, false, false, true},
        {"an existing file of mode 0640", 0640, false, false, true},
        {"a folder that takes no new file", 0644, true, false, false},
        {"a write that fails halfway", 0600, false, true, false},
    };
    const std::string oldText = "[General]\r\nScale=50\r\n";
    for (const Shape& shape : shapes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(shape.name) + ": " + c.what);
            if (c.readOnlyFolder && ::geteuid() == 0) {
                continue; // folder permissions do not bind the superuser
            }
            TempFolder folder;
            const std::string path = folder.File("run.hed");
            if (c.oldMode) {
                WriteAll(path, oldText);
                ::chmod(path.c_str(), *c.oldMode);
            }
            if (c.readOnlyFolder) {
                std::filesystem::permissions(folder.path, std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::owner_exec);
            }
            // For the failing case the 65536 bytes far exceed the limit of 4096 set below, so the
            // write breaks off partway.
            const std::string newText =
                c.failingWrite ? std::string(64 * 1024, 'y') : "[General]\r\nScale=100\r\n";
            std::vector<std::string> flushed;
            // The observer refers to the local list, so it is taken away again before the list
            // goes out of scope.
            SetDiskFlushObserver([&](const std::string& flushedPath) { flushed.push_back(flushedPath); });
            bool written = false;
            {
                // The inner block ends the size limit right after the write, before the checks
                // run.
                std::optional<header_test::FileSizeLimit> limit;
                if (c.failingWrite) {
                    limit.emplace(4096);
                }
                written = shape.write(path, newText);
            }
            SetDiskFlushObserver({});
            // Gives the owner full access again, so that the folder can be read, changed and
            // removed.
            std::filesystem::permissions(folder.path, std::filesystem::perms::owner_all);

            EXPECT_EQ(written, c.replaced);
            EXPECT_EQ(ReadAll(path), c.replaced ? newText : (c.oldMode ? oldText : ""));
            // A new file follows the mask: with 022, 0666 becomes 0644.
            const mode_t expectedMode = c.oldMode ? *c.oldMode : 0666 & ~CurrentUmask();
            EXPECT_EQ(ModeOf(path), expectedMode);
            // Nothing beside the file: no temporary was left behind.
            EXPECT_EQ(folder.EntryCount(), c.oldMode || c.replaced ? 1u : 0u);
            if (c.replaced) {
                // The new bytes reach the disk before the rename, the folder after it.
                EXPECT_EQ(flushed.size(), 2u);
                if (flushed.size() == 2) {
                    // The first flush is of another path, the temporary file that is renamed
                    // afterwards.
                    EXPECT_NE(flushed[0], path);
                    EXPECT_EQ(flushed[1], folder.path.string());
                }
            }
        }
    }
}

} // namespace
