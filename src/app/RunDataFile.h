#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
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

    // Where the last whole record of the file at a path ends; nullopt when
    // the file cannot be read. The record layout is known only above this
    // library, so the recording control passes the run file reader's walk.
    using WholeRecordsEnd = std::function<std::optional<std::int64_t>(const std::string& path)>;

    RunDataFile() = default;
    ~RunDataFile();
    RunDataFile(const RunDataFile&) = delete;
    RunDataFile& operator=(const RunDataFile&) = delete;

    // `truncate` starts the file empty (a stacking run); otherwise records
    // are appended behind the last whole record that `wholeRecordsEnd`
    // finds: the bytes of a record cut by a crash or a full disk would turn
    // every record behind them into garbage, so they are cut off and
    // CutNotice() tells the operator. False with the reason in LastError()
    // when the file cannot be opened or its records cannot be walked, or is
    // no regular file.
    bool Open(const std::string& path, bool truncate, const WholeRecordsEnd& wholeRecordsEnd = {});
    // Bytes of a cut record that the last Open removed, and the text that
    // says so (empty when nothing was cut).
    std::int64_t CutBytes() const;
    std::string CutNotice() const;
    // False when the close itself reported an error.
    bool Close();
    bool IsOpen() const;

    // Appends one whole record, or with `rewrite` replaces the file's content
    // by it. After a failed or short write the partial record is cut off
    // again where possible, the file refuses every further record and
    // LastError() says what went wrong.
    WriteResult WriteRecord(std::span<const std::uint8_t> record, bool rewrite);
    bool HasFailed() const;

    // Called after every record accepted, on the writer's thread, with the
    // file's lock held: it must be quick and must not call back into the file.
    void SetWriteObserver(std::function<void()> observer);
    // Puts what was written on the disk (fdatasync) without holding up the
    // writer meanwhile. True when the file is closed or the sync succeeded.
    bool SyncToDisk();
    std::string LastError() const;
    // The last Open found something else than a regular file at the path
    // (LastError() then says "not a regular file").
    bool FoundNoRegularFile() const;

private:
    // Cuts the file back to the end of its last whole record; `end` follows.
    bool CutToWholeRecords(int fd, const WholeRecordsEnd& wholeRecordsEnd, std::int64_t& end);

    mutable std::mutex mutex_;
    int fd_ = -1;
    std::int64_t endPos_ = 0;
    std::int64_t cutBytes_ = 0;
    std::string path_;
    bool failed_ = false;
    bool noRegularFile_ = false;
    std::string lastError_;
    std::function<void()> writeObserver_;
};
