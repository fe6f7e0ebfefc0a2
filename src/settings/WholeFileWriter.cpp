#include "settings/WholeFileWriter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::mutex flushObserverMutex;
std::function<void(const std::string&)> flushObserver;

bool FlushToDisk(int fd, const std::string& path)
{
    const bool flushed = ::fsync(fd) == 0;
    std::lock_guard lock(flushObserverMutex);
    if (flushed && flushObserver) {
        flushObserver(path);
    }
    return flushed;
}

// Makes a rename durable; a folder that refuses to be flushed is no reason
// to call a written file lost.
void FlushFolder(const std::string& folder)
{
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        FlushToDisk(dirFd, folder);
        ::close(dirFd);
    }
}

constexpr std::string_view kNamedMark = ".tmp";
constexpr std::string_view kShortPrefix = ".zev";

// Hidden, so that a listing of runs does not show it, and unique to the
// process and the write, so that two writers never share one. Named after
// the target, so that a leftover tells whose it was; a target whose name
// leaves no room for that gets a short name, so that every name the folder
// takes can be written.
int CreateTemporary(const std::string& target, mode_t mode, std::string& tempPath)
{
    static std::atomic<unsigned> counter{0};
    const std::string folder = FolderOf(target) + "/";
    const std::string process = std::to_string(::getpid()) + "_";
    bool named = true;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string unique = process + std::to_string(counter++);
        tempPath = folder;
        if (named) {
            tempPath.append(".").append(BaseNameOf(target)).append(kNamedMark).append(unique);
        } else {
            tempPath.append(kShortPrefix).append(unique).append(kNamedMark);
        }
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && named && errno == ENAMETOOLONG) {
            named = false;
        } else if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

bool AllDigits(std::string_view text)
{
    return !text.empty() && text.size() <= 18 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "<pid>_<n>", both in decimal digits.
bool ParseUnique(std::string_view unique, long* pid)
{
    const auto underscore = unique.find('_');
    if (underscore == std::string_view::npos || !AllDigits(unique.substr(0, underscore)) ||
        !AllDigits(unique.substr(underscore + 1))) {
        return false;
    }
    if (pid) {
        *pid = std::stol(std::string(unique.substr(0, underscore)));
    }
    return true;
}

bool ProcessRuns(long pid)
{
    // A process of another user answers EPERM: it runs all the same.
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

} // namespace

bool IsTemporaryName(std::string_view name, long* pid)
{
    if (name.size() > kShortPrefix.size() + kNamedMark.size() && name.starts_with(kShortPrefix) &&
        name.ends_with(kNamedMark) &&
        ParseUnique(name.substr(kShortPrefix.size(), name.size() - kShortPrefix.size() - kNamedMark.size()),
                    pid)) {
        return true;
    }
    const auto mark = name.rfind(kNamedMark);
    // A dot, the target's name (not empty), the mark and the unique part.
    return mark != std::string_view::npos && mark >= 2 && name.front() == '.' &&
           ParseUnique(name.substr(mark + kNamedMark.size()), pid);
}

int RemoveLeftoverTemporaries(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        long pid = 0;
        if (!IsTemporaryName(entry->d_name, &pid) || ProcessRuns(pid)) {
            continue;
        }
        const std::string path = folder + "/" + entry->d_name;
        struct stat info = {};
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::unlink(path.c_str()) == 0) {
            ++removed;
        }
    }
    ::closedir(dir);
    return removed;
}

void SetDiskFlushObserver(std::function<void(const std::string& path)> observer)
{
    std::lock_guard lock(flushObserverMutex);
    flushObserver = std::move(observer);
}

WholeFileWriter::~WholeFileWriter()
{
    Discard();
}

bool WholeFileWriter::Open(const std::string& target)
{
    Discard();
    failed = true;
    targetPath = target;
    if (target.empty() || target.back() == '/') {
        errno = EISDIR;
        return false;
    }
    struct stat old = {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    // The rename needs only the folder's permission: honour the file's own,
    // so that a file the user made read-only stays as it is.
    if (existed && ::access(target.c_str(), W_OK) != 0) {
        return false;
    }
    // A new file gets the user's umask like any other; a replaced one starts
    // private and takes the old file's mode before any byte is written.
    std::string temp;
    const int created = CreateTemporary(target, existed ? 0600 : 0666, temp);
    if (created < 0) {
        return false;
    }
    fd = created;
    tempPath = temp;
    if (existed && ::fchmod(fd, old.st_mode & 07777) != 0) {
        Discard();
        return false;
    }
    failed = false;
    return true;
}

bool WholeFileWriter::Write(std::string_view bytes)
{
    if (fd < 0 || failed) {
        failed = true;
        return false;
    }
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            failed = true;
            return false;
        }
        if (written == 0) {
            errno = EIO;
            failed = true;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

WholeFileWriter::Result WholeFileWriter::Commit()
{
    if (fd < 0) {
        return Result::CannotCreate;
    }
    bool ok = !failed && FlushToDisk(fd, tempPath);
    // A close can report the error of a delayed write, so it is checked too.
    ok = (::close(fd) == 0) && ok;
    fd = -1;
    if (!ok) {
        Discard();
        return Result::WriteFailed;
    }
    if (::rename(tempPath.c_str(), targetPath.c_str()) != 0) {
        Discard();
        return Result::CannotReplace;
    }
    tempPath.clear();
    FlushFolder(FolderOf(targetPath));
    return Result::Written;
}

void WholeFileWriter::Discard()
{
    // The caller reports the reason of the failure, not that of the clean-up.
    const int reason = errno;
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
    if (!tempPath.empty()) {
        ::unlink(tempPath.c_str());
        tempPath.clear();
    }
    errno = reason;
}
