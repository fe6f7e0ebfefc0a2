#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

// Whole-file reads and writes for the settings files.

enum class FileReadResult
{
    Ok,
    Missing,
    Failed,
    TooLarge
};

// What tells one version of a file from another without reading it: a
// replacement by rename gives another inode, a change in place another size or
// time. A missing file has a stamp of its own.
struct FileStamp
{
    bool exists = false;
    std::uintmax_t device = 0, inode = 0, size = 0;
    std::int64_t modifiedNs = 0, changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& path);

// Reads a regular file whole. A missing file (or folder on its path) is told
// apart from one that exists but cannot be read. A file of more than maxBytes
// is not read (TooLarge, content empty). `stamp`, when given, receives the
// stamp of the file as it was read.
FileReadResult ReadWholeFile(const std::string& path, std::string& content,
                             std::uintmax_t maxBytes = std::numeric_limits<std::uintmax_t>::max(),
                             FileStamp* stamp = nullptr);

// How far a replaced file is on the disk when the write returns.
enum class FileDurability
{
    // Renamed into place: readers and a crash of the program see the old or
    // the new file, but a power cut may lose the new bytes.
    Renamed,
    // The new bytes are flushed before the rename and the folder after it: a
    // power cut leaves the old or the new file, never an empty one.
    Flushed,
};

// Writes the bytes beside the file and renames them over it, so that readers
// and a crash of the program see the old or the new file, never a part. An existing file
// keeps its permissions, and one that is not writable is left alone. False
// when anything fails; the file then stays as it was and no temporary file is
// left.
bool WriteFileAtomically(const std::string& path, std::string_view content,
                         FileDurability durability = FileDurability::Renamed);

// Called with the path of every file and folder flushed to the disk by a
// Flushed write, just after the flush; tests follow the order of the flushes
// through it. Empty to stop.
void SetDiskFlushObserver(std::function<void(const std::string& path)> observer);

// The absolute path of the file; a link is followed so that a rename replaces
// the file it points at, not the link.
std::string ResolvedFilePath(const std::string& file);
