#pragma once
#include <fcntl.h>
#include <string>
#include <sys/types.h>

// A path the operator gives may name a pipe or a device: opening one can wait
// for the other end for good, reading one may never end, and what is written
// to one is gone. Every file read from such a path, and the run recorded to
// one, is opened here, and every flow that takes such a path refuses a pipe or
// a device before it does anything else.

// `path` opened with open(2)'s `flags` and `mode` (close-on-exec, reads and
// writes blocking as usual) without waiting in the open, which a pipe with no
// writer, or opened for writing no reader, would hold for good. A pipe or a
// socket is refused (-1, errno EINVAL): it holds no file. Anything else opens
// as the system lets it, and the caller checks what it opened; -1 with errno
// set when it does not open.
int OpenWithoutWaiting(const std::string& path, int flags = O_RDONLY, mode_t mode = 0);

// `path` opened as OpenWithoutWaiting does, but only when it is a regular
// file: the open itself looks at what it opened, so that nothing put in the
// path's place after a flow looked at it gets through. A folder gives -1 with
// errno EISDIR, anything else that is no regular file (a device, a link to
// one, a pipe, a socket) -1 with errno EINVAL.
int OpenRegularFile(const std::string& path, int flags = O_RDONLY, mode_t mode = 0);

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

// Tells the operator, and gives false, when `path` names something that a
// flow must not write to: a special file as above; a folder, a link loop or a
// path the system cannot look at with `trouble` (the flow's own words for a
// file it cannot write), the path and the system's reason. A path where
// nothing is yet is fine. Looks only: nothing is opened or written.
bool ConfirmWritableTarget(const std::string& path, const std::string& trouble);

// Why OpenWithoutWaiting failed with `error`, in words: "not a regular
// file" for a special file, else the system's own text.
std::string OpenFailureReason(const std::string& path, int error);
