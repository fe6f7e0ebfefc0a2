#pragma once
#include <string>

// A path the operator gives may name a pipe or a device: opening one for
// reading can wait for a writer for good, and reading one may never end.
// Every file read from such a path is opened here, and every flow that takes
// such a path refuses a pipe or a device before it does anything else.

// `path` opened for reading (close-on-exec, reads blocking as usual) without
// waiting in the open, which a pipe with no writer would hold for good. A
// pipe or a socket is refused (-1, errno EINVAL): what it gives is no file.
// Anything else opens as the system lets it, and the caller checks what it
// opened; -1 with errno set when it does not open.
int OpenWithoutWaiting(const std::string& path);

// True when `path` names something that exists but is neither a regular
// file nor a folder: a pipe, a device or a socket. Folders, missing files
// and link loops are left to each flow's own messages.
bool IsSpecialFile(const std::string& path);

// "<path> is not a regular file".
std::string NotRegularFileText(const std::string& path);

// Tells the operator, and gives true, when `path` names a special file.
bool RefuseSpecialFile(const std::string& path);

// Tells the operator, and gives false, when `path` is no regular file that
// opens for reading: a special file as above, anything else with "Trouble
// opening file.", the path and the system's reason.
bool ConfirmReadableFile(const std::string& path);

// Why OpenWithoutWaiting failed with `error`, in words: "not a regular
// file" for a special file, else the system's own text.
std::string OpenFailureReason(const std::string& path, int error);
