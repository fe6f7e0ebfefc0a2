#include "header/WholeFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// Makes a rename durable; a folder that refuses to be synced is no reason
// to call a written file lost.
void SyncFolder(const std::string& folder)
{
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

} // namespace

WholeFileWriter::~WholeFileWriter()
{
    Discard();
}

bool WholeFileWriter::Open(const std::string& target)
{
    Discard();
    failed = false;
    targetPath = target;
    if (target.empty() || target.back() == '/') {
        failed = true;
        return false;
    }
    // Hidden and unique, so that two writers never share a temporary file and
    // a directory listing of runs does not show it.
    std::string pattern = FolderOf(target) + "/." + BaseNameOf(target) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        failed = true;
        return false;
    }
    tempPath = name.data();
    // mkstemp creates the file readable by its owner only; a header file is
    // an ordinary document that other users of the machine may read.
    ::fchmod(fd, 0644);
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
    bool ok = !failed && ::fsync(fd) == 0;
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
    SyncFolder(FolderOf(targetPath));
    return Result::Written;
}

void WholeFileWriter::Discard()
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
    if (!tempPath.empty()) {
        ::unlink(tempPath.c_str());
        tempPath.clear();
    }
}
