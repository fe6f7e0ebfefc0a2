/*
 * Writes a run's records through one descriptor and cuts partial records off. Open works out where
 * the next record goes and keeps that position in endPos_; WriteRecord writes there and moves it
 * on only after a whole record. A failed write sets failed_, which refuses further records until
 * the next Open. The public methods take mutex_, which is not recursive, so none of them may be
 * called with it held.
 */
#include "app/RunDataFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/RegularFile.h"

RunDataFile::~RunDataFile()
{
    // The result is lost here; whoever needs to know of a close error calls Close before the
    // destruction.
    Close();
}

bool RunDataFile::Open(const std::string& path, bool truncate, const WholeRecordsEnd& wholeRecordsEnd)
{
    std::lock_guard lock(mutex_);
    // The previous file is closed before anything can fail, so an unsuccessful Open leaves the
    // object closed instead of still writing to the old run.
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    failed_ = false;
    noRegularFile_ = false;
    lastError_.clear();
    cutBytes_ = 0;
    path_ = path;
    if (!truncate && !wholeRecordsEnd) {
        lastError_ = "the records already in the file cannot be checked";
        return false;
    }
    // The recording flow looks at the path before it writes the header; a
    // device put in the run's place meanwhile would take the whole run
    // without a word, and a pipe could hold the open for good.
    const int flags = O_WRONLY | O_CREAT | (truncate ? O_TRUNC : 0);
    const int fd = OpenRegularFile(path, flags, 0644);
    if (fd < 0) {
        noRegularFile_ = errno == EINVAL || errno == EISDIR;
        lastError_ = noRegularFile_ ? "not a regular file" : std::strerror(errno);
        return false;
    }
    std::int64_t end = ::lseek(fd, 0, SEEK_END);
    if (end < 0) {
        lastError_ = std::strerror(errno);
    }
    if (end < 0 || (!truncate && !CutToWholeRecords(fd, wholeRecordsEnd, end))) {
        ::close(fd);
        return false;
    }
    // The descriptor becomes visible to WriteRecord only now, after the end is known and a cut
    // record is gone.
    fd_ = fd;
    endPos_ = end;
    return true;
}

bool RunDataFile::CutToWholeRecords(int fd, const WholeRecordsEnd& wholeRecordsEnd, std::int64_t& end)
{
    // The callback runs with mutex_ held, so it must not call back into this object. It gets the
    // path, not the descriptor, which is open for writing only.
    const std::optional<std::int64_t> wholeEnd = wholeRecordsEnd(path_);
    // A position behind the end is refused because ftruncate would lengthen the file with zero
    // bytes.
    if (!wholeEnd || *wholeEnd < 0 || *wholeEnd > end) {
        lastError_ = "the records already in the file cannot be read";
        return false;
    }
    if (*wholeEnd == end) {
        return true;
    }
    if (::ftruncate(fd, static_cast<off_t>(*wholeEnd)) != 0) {
        lastError_ = std::strerror(errno);
        return false;
    }
    // With 1000 bytes in the file and the last whole record ending at 940, 60 bytes are reported
    // as cut and the next record starts at 940.
    cutBytes_ = end - *wholeEnd;
    end = *wholeEnd;
    return true;
}

std::int64_t RunDataFile::CutBytes() const
{
    std::lock_guard lock(mutex_);
    return cutBytes_;
}

std::string RunDataFile::CutNotice() const
{
    std::lock_guard lock(mutex_);
    if (cutBytes_ == 0) {
        return {};
    }
    return "The last record of " + path_ + " was cut off.\nIts " + std::to_string(cutBytes_) +
           " bytes were removed, the records before it are kept.";
}

bool RunDataFile::Close()
{
    std::lock_guard lock(mutex_);
    if (fd_ < 0) {
        return true;
    }
    const bool ok = ::close(fd_) == 0;
    if (!ok) {
        lastError_ = std::strerror(errno);
    }
    // Linux gives the descriptor up even when close reports an error, so a second close could hit
    // another file that got the same number.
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
    if (fd_ < 0 || failed_) {
        return fd_ < 0 ? WriteResult::NotOpen : WriteResult::Failed;
    }
    const std::int64_t start = rewrite ? 0 : endPos_;
    std::size_t done = 0;
    while (done < record.size()) {
        // The kernel may take only part of a record. With endPos_ 1000 and a record of 200 bytes,
        // a first write of 150 is followed by one of 50 bytes at 1150, and endPos_ becomes 1200.
        const ssize_t n = ::pwrite(fd_, record.data() + done, record.size() - done,
                                   static_cast<off_t>(start + static_cast<std::int64_t>(done)));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero counts as a failure too, since trying again could loop without end while the lock
        // is held.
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
    // A new record shorter than the old content leaves a tail: 500 bytes written over 800 would
    // keep 300 old ones behind them.
    if (rewrite && ::ftruncate(fd_, static_cast<off_t>(endPos_)) != 0) {
        lastError_ = std::strerror(errno);
        failed_ = true;
        return WriteResult::Failed;
    }
    if (writeObserver_) {
        writeObserver_();
    }
    return WriteResult::Ok;
}

void RunDataFile::SetWriteObserver(std::function<void()> observer)
{
    // Once the lock is obtained no call of the previous observer is running, so after the return
    // its objects are no longer used from here.
    std::lock_guard lock(mutex_);
    writeObserver_ = std::move(observer);
}

bool RunDataFile::SyncToDisk()
{
    int fd = -1;
    {
        std::lock_guard lock(mutex_);
        if (fd_ < 0) {
            return true;
        }
        // A descriptor of its own, so that a close meanwhile cannot hand the
        // number to another file under the sync.
        fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    }
    if (fd < 0) {
        return false;
    }
    // The duplicate refers to the same open file, so this covers the records written through fd_.
    const bool ok = ::fdatasync(fd) == 0;
    ::close(fd);
    return ok;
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

bool RunDataFile::FoundNoRegularFile() const
{
    std::lock_guard lock(mutex_);
    return noRegularFile_;
}
