#pragma once
#include <string>
#include <string_view>

// Whole-file reads and writes for the settings files.

enum class FileReadResult
{
    Ok,
    Missing,
    Failed
};

// Reads a regular file whole. A missing file (or folder on its path) is told
// apart from one that exists but cannot be read.
FileReadResult ReadWholeFile(const std::string& path, std::string& content);

// Writes the bytes beside the file and renames them over it, so that readers
// and a crash of the program see the old or the new file, never a part. An existing file
// keeps its permissions, and one that is not writable is left alone. False
// when anything fails; the file then stays as it was and no temporary file is
// left.
bool WriteFileAtomically(const std::string& path, std::string_view content);

// The absolute path of the file; a link is followed so that a rename replaces
// the file it points at, not the link.
std::string ResolvedFilePath(const std::string& file);
