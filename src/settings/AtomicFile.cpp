/*
 * Reads settings files whole and replaces them through a WholeFileWriter, with stamps for noticing
 * changes. A flow that must be able to undo a replacement calls KeepFileBefore first, then writes,
 * and calls PutFileBack if a later step fails. ReadWholeFile opens the file once and takes its
 * type, size and stamp from that descriptor, so they describe the very file whose bytes are read.
 */
#include "settings/AtomicFile.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/RegularFile.h"

namespace fs = std::filesystem;

namespace {

FileStamp StampOfInfo(const struct stat& info)
{
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = static_cast<std::uintmax_t>(info.st_size);
    // The seconds are widened to 64 bits before the multiplication, which could overflow a
    // narrower type.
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
            // A signal interrupted the read before any byte arrived, so it is tried again.
            if (errno == EINTR) {
                continue;
            }
            return FileReadResult::Failed;
        }
        if (n == 0) {
            return FileReadResult::Ok;
        }
        if (content.size() + static_cast<std::size_t>(n) > maxBytes) {
            return FileReadResult::TooLarge;
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
}

} // namespace

FileStamp StampOf(const std::string& path)
{
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0) {
        return {};
    }
    return StampOfInfo(info);
}

FileReadResult ReadWholeFile(const std::string& path, std::string& content, std::uintmax_t maxBytes,
                             FileStamp* stamp)
{
    content.clear();
    const int fd = OpenWithoutWaiting(path);
    if (fd < 0) {
        // ENOTDIR means that a part of the path is not a folder, so the wanted file cannot exist
        // either.
        return errno == ENOENT || errno == ENOTDIR ? FileReadResult::Missing : FileReadResult::Failed;
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return FileReadResult::Failed;
    }
    // Taken before the bytes are read, so a change made during the read can show up against a
    // later StampOf. It is filled in for TooLarge as well.
    if (stamp) {
        *stamp = StampOfInfo(info);
    }
    if (static_cast<std::uintmax_t>(info.st_size) <= maxBytes) {
        content.reserve(static_cast<std::size_t>(info.st_size));
    }
    FileReadResult result = static_cast<std::uintmax_t>(info.st_size) > maxBytes
                                ? FileReadResult::TooLarge
                                : ReadUpTo(fd, maxBytes, content);
    ::close(fd);
    if (result != FileReadResult::Ok) {
        content.clear();
    }
    return result;
}

bool WriteFileAtomically(const std::string& path, std::string_view content)
{
    WholeFileWriter writer;
    if (!writer.Open(path)) {
        return false;
    }
    const bool written = writer.Write(content);
    // Commit stands first so that it runs even after a failed Write; the other way round, && would
    // skip it.
    return writer.Commit() == WholeFileWriter::Result::Written && written;
}

bool KeepFileBefore(const std::string& path, FileBefore& before)
{
    // No limit is given, so TooLarge cannot occur. A missing file counts as success with existed
    // false.
    const FileReadResult read = ReadWholeFile(path, before.content);
    before.existed = read == FileReadResult::Ok;
    return read == FileReadResult::Ok || read == FileReadResult::Missing;
}

void PutFileBack(const std::string& path, const FileBefore& before)
{
    if (before.existed) {
        WriteFileAtomically(path, before.content);
    } else {
        ::unlink(path.c_str());
    }
}

std::string ResolvedFilePath(const std::string& file)
{
    std::error_code ec;
    fs::path path = fs::absolute(fs::path(file), ec);
    if (ec) {
        return file;
    }
    // canonical needs an existing target, so a dangling link falls through to its own tidied path,
    // where /a/b/../c becomes /a/c.
    if (fs::is_symlink(path, ec)) {
        fs::path target = fs::canonical(path, ec);
        if (!ec) {
            return target.string();
        }
    }
    return path.lexically_normal().string();
}
