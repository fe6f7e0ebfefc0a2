#include "settings/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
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

} // namespace

FileReadResult ReadWholeFile(const std::string& path, std::string& content)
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
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return FileReadResult::Failed;
        }
        if (n == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return FileReadResult::Ok;
}

bool WriteFileAtomically(const std::string& path, std::string_view content)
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
    // No fsync: these small files are rewritten several times a second while
    // a run is recorded, and on ext4 an fsync commits the journal with the run
    // data's dirty pages, which can stall the window thread. The rename keeps
    // a crash from leaving half a file, and ext4 flushes a file replaced by
    // rename before the rename itself is committed.
    if (::close(fd) != 0)
        ok = false;
    if (ok)
        ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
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
