#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "settings/WholeFileWriter.h"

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

// Replaces the file with the bytes through a WholeFileWriter: readers, a
// crash or a power cut see the old or the new file, never a part. An existing
// file keeps its permissions, and one that is not writable is left alone.
// False when anything fails (errno says why); the file then stays as it was
// and no temporary file is left.
bool WriteFileAtomically(const std::string& path, std::string_view content);

// A file as it was before a flow replaced it, so that the flow can put it
// back when a later step fails.
struct FileBefore
{
    bool existed = false;
    std::string content;
};

// False when the file exists but cannot be read (errno says why).
bool KeepFileBefore(const std::string& path, FileBefore& before);

// Writes the kept bytes back whole, or removes the file when there was none.
void PutFileBack(const std::string& path, const FileBefore& before);

// The absolute path of the file; a link is followed so that a rename replaces
// the file it points at, not the link.
std::string ResolvedFilePath(const std::string& file);
