#include "platform/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileTroubleText.h"
#include "platform/MessageBox.h"

namespace {

int RefusalOf(const struct stat& info)
{
    if (S_ISREG(info.st_mode)) {
        return 0;
    }
    return S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
}

int Refuse(int fd, int error)
{
    if (fd >= 0) {
        ::close(fd);
    }
    errno = error;
    return -1;
}

} // namespace

int OpenRegularFile(const std::string& path)
{
    // Looked at before it is opened: opening a device can have effects of
    // its own.
    struct stat info = {};
    if (::stat(path.c_str(), &info) == 0 && RefusalOf(info) != 0) {
        return Refuse(-1, RefusalOf(info));
    }
    // Non-blocking for the open only, so that a file swapped for a pipe
    // meanwhile opens at once and is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    if (::fstat(fd, &info) != 0) {
        return Refuse(fd, errno);
    }
    if (RefusalOf(info) != 0) {
        return Refuse(fd, RefusalOf(info));
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return Refuse(fd, errno);
    }
    return fd;
}

bool IsSpecialFile(const std::string& path)
{
    struct stat info = {};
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
    if (fd < 0) {
        AfxMessageBox(FileTroubleText("Trouble opening file.", path, OpenFailureReason(path, errno)),
                      MB_ICONSTOP);
        return false;
    }
    ::close(fd);
    return true;
}

std::string OpenFailureReason(const std::string& path, int error)
{
    return error == EINVAL && IsSpecialFile(path) ? "not a regular file" : std::strerror(error);
}
