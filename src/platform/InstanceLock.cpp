#include "platform/InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

RuntimeFolder FindRuntimeFolder()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/') {
        struct stat info
        {
        };
        if (::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid()) {
            std::string path = runtime;
            while (path.size() > 1 && path.back() == '/') {
                path.pop_back();
            }
            return {path, ""};
        }
    }
    std::string suffix = "-";
    suffix += std::to_string(::getuid());
    return {"/tmp", suffix};
}

InstanceLock::~InstanceLock()
{
    Release();
}

InstanceLock::Claim InstanceLock::TryClaim(const std::string& path)
{
    if (fd_ >= 0) {
        return Claim::Claimed;
    }
    // The folder may be shared with other users (/tmp): never follow a link
    // planted there, and accept only our own regular file.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return Claim::Unavailable;
    }
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid()) {
        ::close(fd);
        return Claim::Unavailable;
    }
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? Claim::HeldElsewhere : Claim::Unavailable;
    }
    fd_ = fd;
    return Claim::Claimed;
}

void InstanceLock::Release()
{
    if (fd_ < 0) {
        return;
    }
    // The file stays: removing it would let a later start lock a fresh inode
    // while an earlier one still holds the old.
    ::close(fd_);
    fd_ = -1;
}
