#include "app/RunDataFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

RunDataFile::~RunDataFile()
{
    Close();
}

bool RunDataFile::Open(const std::string& path, bool truncate)
{
    std::lock_guard lock(mutex_);
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    failed_ = false;
    lastError_.clear();
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (truncate ? O_TRUNC : 0);
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        lastError_ = std::strerror(errno);
        return false;
    }
    const off_t end = ::lseek(fd, 0, SEEK_END);
    if (end < 0) {
        lastError_ = std::strerror(errno);
        ::close(fd);
        return false;
    }
    fd_ = fd;
    endPos_ = end;
    return true;
}

bool RunDataFile::Close()
{
    std::lock_guard lock(mutex_);
    if (fd_ < 0)
        return true;
    const bool ok = ::close(fd_) == 0;
    if (!ok)
        lastError_ = std::strerror(errno);
    fd_ = -1;
    return ok;
}

bool RunDataFile::IsOpen() const
{
    std::lock_guard lock(mutex_);
    return fd_ >= 0;
}

RunDataFile::WriteResult RunDataFile::WriteRecord(std::span<const std::uint8_t> record, bool rewrite)
{
    std::lock_guard lock(mutex_);
    if (fd_ < 0 || failed_)
        return fd_ < 0 ? WriteResult::NotOpen : WriteResult::Failed;
    const std::int64_t start = rewrite ? 0 : endPos_;
    std::size_t done = 0;
    while (done < record.size()) {
        const ssize_t n = ::pwrite(fd_, record.data() + done, record.size() - done,
                                   static_cast<off_t>(start + static_cast<std::int64_t>(done)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            lastError_ = n < 0 ? std::strerror(errno) : "nothing was written";
            failed_ = true;
            // Leave the file a clean sequence of whole records.
            if (::ftruncate(fd_, static_cast<off_t>(rewrite ? 0 : start)) != 0) {
                // The write error is what the operator needs to hear about.
            }
            return WriteResult::Failed;
        }
        done += static_cast<std::size_t>(n);
    }
    endPos_ = start + static_cast<std::int64_t>(record.size());
    if (rewrite && ::ftruncate(fd_, static_cast<off_t>(endPos_)) != 0) {
        lastError_ = std::strerror(errno);
        failed_ = true;
        return WriteResult::Failed;
    }
    return WriteResult::Ok;
}

bool RunDataFile::HasFailed() const
{
    std::lock_guard lock(mutex_);
    return failed_;
}

std::string RunDataFile::LastError() const
{
    std::lock_guard lock(mutex_);
    return lastError_;
}
