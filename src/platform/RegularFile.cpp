/*
 * Opens and checks paths that may name pipes, devices or sockets. The two open functions inspect
 * the descriptor they got, not the path, so the answer holds for the very file opened; the Confirm
 * and Refuse functions look at the path beforehand and tell the operator what is wrong.
 */
#include "platform/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileTroubleText.h"
#include "platform/MessageBox.h"

int OpenWithoutWaiting(const std::string& path, int flags, mode_t mode)
{
    // O_NOCTTY keeps a terminal named by the path from becoming the program's controlling
    // terminal.
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) {
        // What a pipe with no reader, or a socket, answers.
        if (errno == ENXIO) {
            // Gives the same error as the pipe check below, so callers see one code for both.
            errno = EINVAL;
        }
        return -1;
    }
    struct stat info = {};
    int refusal = 0;
    if (::fstat(fd, &info) != 0) {
        refusal = errno;
    } else if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) {
        // A pipe opened for reading gets this far, because a non-blocking open does not wait for a
        // writer.
        refusal = EINVAL;
    } else if (const int flags = ::fcntl(fd, F_GETFL);
               flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        // O_NONBLOCK was wanted for the open only; if it cannot be taken off again, the caller
        // would get a descriptor that does not block as promised.
        refusal = errno;
    }
    if (refusal != 0) {
        ::close(fd);
        // Set after close, which may change errno itself.
        errno = refusal;
        return -1;
    }
    return fd;
}

int OpenRegularFile(const std::string& path, int flags, mode_t mode)
{
    const int fd = OpenWithoutWaiting(path, flags, mode);
    if (fd < 0) {
        return -1;
    }
    struct stat info = {};
    int refusal = 0;
    if (::fstat(fd, &info) != 0) {
        refusal = errno;
    } else if (!S_ISREG(info.st_mode)) {
        refusal = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    }
    if (refusal != 0) {
        ::close(fd);
        errno = refusal;
        return -1;
    }
    return fd;
}

bool IsSpecialFile(const std::string& path)
{
    struct stat info = {};
    // stat follows links, so a link to a device counts as special. A failed stat gives false.
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

std::string NotRegularFileText(const std::string& path)
{
    return path + " is not a regular file";
}

bool RefuseSpecialFile(const std::string& path)
{
    if (!IsSpecialFile(path)) {
        return false;
    }
    AfxMessageBox(NotRegularFileText(path), MB_ICONSTOP);
    return true;
}

bool ConfirmReadableFile(const std::string& path)
{
    if (RefuseSpecialFile(path)) {
        return false;
    }
    const int fd = OpenRegularFile(path);
    // Saved at once, before close or the message box can overwrite errno.
    const int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        ::close(fd);
    }
    if (error != 0) {
        AfxMessageBox(FileTroubleText("Trouble opening file.", path, OpenFailureReason(path, error)),
                      MB_ICONSTOP);
        return false;
    }
    return true;
}

bool ConfirmWritableTarget(const std::string& path, const std::string& trouble)
{
    if (RefuseSpecialFile(path)) {
        return false;
    }
    struct stat info = {};
    int error = 0;
    if (::stat(path.c_str(), &info) != 0) {
        // Nothing there yet is no trouble; other errors, such as ELOOP for a link loop, are
        // reported.
        error = errno == ENOENT ? 0 : errno;
    } else if (S_ISDIR(info.st_mode)) {
        error = EISDIR;
    }
    if (error != 0) {
        AfxMessageBox(FileTroubleText(trouble, path, std::strerror(error)), MB_ICONSTOP);
        return false;
    }
    return true;
}

std::string OpenFailureReason(const std::string& path, int error)
{
    // EINVAL can have other causes, so the path is looked at again before the special wording is
    // used.
    return error == EINVAL && IsSpecialFile(path) ? "not a regular file" : std::strerror(error);
}
