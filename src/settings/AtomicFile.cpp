#include "settings/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

FileStamp StampOfInfo(const struct stat& info)
{
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = static_cast<std::uintmax_t>(info.st_size);
    stamp.modifiedNs = std::int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
    stamp.changedNs = std::int64_t{info.st_ctim.tv_sec} * 1000000000 + info.st_ctim.tv_nsec;
    return stamp;
}

// The size seen before reading is no promise: a file that grows meanwhile
// past the limit is refused all the same.
FileReadResult ReadUpTo(int fd, std::uintmax_t maxBytes, std::string& content)
{
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return FileReadResult::Failed;
        }
        if (n == 0)
            return FileReadResult::Ok;
        if (content.size() + static_cast<std::size_t>(n) > maxBytes)
            return FileReadResult::TooLarge;
        content.append(buffer, static_cast<std::size_t>(n));
    }
}

} // namespace

FileStamp StampOf(const std::string& path)
{
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    return StampOfInfo(info);
}

FileReadResult ReadWholeFile(const std::string& path, std::string& content, std::uintmax_t maxBytes,
                             FileStamp* stamp)
{
    content.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? FileReadResult::Missing : FileReadResult::Failed;
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return FileReadResult::Failed;
    }
    if (stamp)
        *stamp = StampOfInfo(info);
    if (static_cast<std::uintmax_t>(info.st_size) <= maxBytes)
        content.reserve(static_cast<std::size_t>(info.st_size));
    FileReadResult result = static_cast<std::uintmax_t>(info.st_size) > maxBytes
                                ? FileReadResult::TooLarge
                                : ReadUpTo(fd, maxBytes, content);
    ::close(fd);
    if (result != FileReadResult::Ok)
        content.clear();
    return result;
}

namespace {

std::mutex flushObserverMutex;
std::function<void(const std::string&)> flushObserver;

bool FlushToDisk(int fd, const std::string& path)
{
    const bool flushed = ::fsync(fd) == 0;
    std::lock_guard lock(flushObserverMutex);
    if (flushed && flushObserver)
        flushObserver(path);
    return flushed;
}

// A folder that refuses to be flushed is no reason to call the file lost.
void FlushFolderOf(const std::string& path)
{
    const std::string folder = fs::path(path).parent_path().string();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    FlushToDisk(fd, folder);
    ::close(fd);
}

} // namespace

void SetDiskFlushObserver(std::function<void(const std::string& path)> observer)
{
    std::lock_guard lock(flushObserverMutex);
    flushObserver = std::move(observer);
}

bool WriteFileAtomically(const std::string& path, std::string_view content, FileDurability durability)
{
    static std::atomic<unsigned> counter{0};
    struct stat old = {};
    const bool existed = ::stat(path.c_str(), &old) == 0;
    // The rename needs only the folder's permission: honour the file's own,
    // so that a file the user made read-only stays as it is.
    if (existed && ::access(path.c_str(), W_OK) != 0)
        return false;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, content);
    if (ok && existed)
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    // Settings files go without a flush: on ext4 an fsync commits the journal
    // with a recording's dirty pages, which can stall the window thread. The
    // rename keeps a crash from leaving half a file. Files that must survive
    // a power cut ask for the flush, and take care to ask seldom.
    if (ok && durability == FileDurability::Flushed)
        ok = FlushToDisk(fd, temp);
    if (::close(fd) != 0)
        ok = false;
    if (ok)
        ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    if (ok && durability == FileDurability::Flushed)
        FlushFolderOf(path);
    return ok;
}

std::string ResolvedFilePath(const std::string& file)
{
    std::error_code ec;
    fs::path path = fs::absolute(fs::path(file), ec);
    if (ec)
        return file;
    if (fs::is_symlink(path, ec)) {
        fs::path target = fs::canonical(path, ec);
        if (!ec)
            return target.string();
    }
    return path.lexically_normal().string();
}
