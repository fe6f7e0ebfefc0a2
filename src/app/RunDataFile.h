#pragma once
#include <cstdint>
#include <mutex>
#include <span>
#include <string>

// The run data file of a recording. Opened and closed by the recording control
// on the GUI thread, written by the record writer on the receive thread: one
// lock makes a close wait for a record being written, and a record written
// after the close is refused instead of reaching a stale descriptor.
// Each record is handed to the kernel with write(2) before the call returns,
// so a program that is killed loses no record it has accepted.
class RunDataFile
{
public:
    enum class WriteResult
    {
        Ok,
        NotOpen,
        Failed
    };

    RunDataFile() = default;
    ~RunDataFile();
    RunDataFile(const RunDataFile&) = delete;
    RunDataFile& operator=(const RunDataFile&) = delete;

    // `truncate` starts the file empty (a stacking run); otherwise records
    // are appended behind what the file holds. False with errno's text in
    // LastError() when the file cannot be opened.
    bool Open(const std::string& path, bool truncate);
    // False when the close itself reported an error.
    bool Close();
    bool IsOpen() const;

    // Appends one whole record, or with `rewrite` replaces the file's content
    // by it. After a failed or short write the partial record is cut off
    // again where possible, the file refuses every further record and
    // LastError() says what went wrong.
    WriteResult WriteRecord(std::span<const std::uint8_t> record, bool rewrite);
    bool HasFailed() const;
    std::string LastError() const;

private:
    mutable std::mutex mutex_;
    int fd_ = -1;
    std::int64_t endPos_ = 0;
    bool failed_ = false;
    std::string lastError_;
};
