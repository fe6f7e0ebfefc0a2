#pragma once
#include <string>
#include <string_view>

// Writes a file whole or not at all: the bytes go to a temporary file beside
// the target, which replaces the target only once every write, the flush to
// disk and the close have succeeded. A reader never sees half a file, and a
// failed write leaves the previous file as it was and no temporary behind.
class WholeFileWriter
{
public:
    enum class Result
    {
        Written,
        CannotCreate,
        WriteFailed,
        CannotReplace
    };

    WholeFileWriter() = default;
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    // Creates the temporary file for `target`; false when the folder does not
    // take a new file (missing, not a folder, not writable).
    bool Open(const std::string& target);
    // Appends bytes; false once any write has failed.
    bool Write(std::string_view bytes);
    // Flushes, closes and renames over the target. On any failure the
    // temporary file is removed and the target is untouched.
    Result Commit();

private:
    void Discard();

    std::string targetPath;
    std::string tempPath;
    int fd = -1;
    bool failed = false;
};
