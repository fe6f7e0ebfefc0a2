#pragma once
#include <functional>
#include <string>
#include <string_view>

// Writes a file whole or not at all: the bytes go to a temporary file beside
// the target, which replaces the target only once every write, the flush to
// disk and the close have succeeded; the folder is flushed after the rename.
// A reader, a crash or a power cut sees the old file or the new one, never
// half a file, and a failed write leaves the previous file as it was and no
// temporary behind. A replaced file keeps its permissions; a new one gets
// those of any new file of the user.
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
    // take a new file (missing, not a folder, not writable) or the target is
    // a file the user made read-only.
    bool Open(const std::string& target);
    // Appends bytes; false once any write has failed.
    bool Write(std::string_view bytes);
    // Flushes, closes and renames over the target. On any failure the
    // temporary file is removed and the target is untouched; errno then holds
    // the system's reason.
    Result Commit();

private:
    void Discard();

    std::string targetPath;
    std::string tempPath;
    int fd = -1;
    bool failed = false;
};

// True when `name` (a file name without folder) is one that a writer gives
// its temporary file: ".<target>.tmp<pid>_<n>", or ".zev<pid>_<n>.tmp" for a
// target with a long name. `pid` then holds the writer's process.
bool IsTemporaryName(std::string_view name, long* pid = nullptr);

// Removes from `folder` (not from folders inside it) the temporary files that
// writers left when their process was stopped before the commit: regular
// files with a temporary's name whose process no longer runs. Gives how many
// were removed.
int RemoveLeftoverTemporaries(const std::string& folder);

// Called with the path of every file and folder flushed to the disk by a
// commit, just after the flush; tests follow the order of the flushes through
// it. Empty to stop.
void SetDiskFlushObserver(std::function<void(const std::string& path)> observer);
