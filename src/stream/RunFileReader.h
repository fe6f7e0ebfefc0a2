#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "stream/DataRecord.h"

// What one read of a run file met.
enum class RunRead
{
    Record,      // a whole record with a good checksum
    BadChecksum, // a whole record whose checksum differs; the next one still reads
    End,         // the clean end: the previous record ended where the file ends
    Cut,         // fewer bytes left than the head or its blocks need
    Failed,      // the system refused the read (LastError says why)
};

// One record as read, with its blocks in buffers of its own, so that it can
// be kept or handed to another thread while the reader goes on.
struct RunRecord
{
    DataRecord head;
    std::int64_t start = 0; // file position of the record
    std::size_t length = 0; // whole length, checksum included
    std::size_t blockBytes = 0;
    int blockCount = 0;
    std::array<std::array<std::uint8_t, kLargeBlockBytes>, 2> blocks{};

    // Block 0 or 1 as the record holds it; empty when it has no such block.
    std::span<const std::uint8_t> Block(int index) const;
};

// What a walk over the whole file found. Records differ in size (one without
// a spectrum block is shorter), so only a walk can count them.
struct RunFileWalk
{
    std::int64_t records = 0;    // whole records, a bad checksum included
    std::int64_t badRecords = 0; // of which with a bad checksum
    std::int64_t lastRecordStart = -1;
    std::int64_t wholeEnd = 0;  // where the last whole record ends
    RunRead end = RunRead::End; // End, Cut or Failed
};

// The largest single read of a run file. A reader starts with small reads,
// so that one that reads a record or two (the open flow) reads little, and
// doubles them while it goes on reading in order.
constexpr std::size_t kRunFileLargestRead = std::size_t{1} << 20;

// Reads a run data file record by record through a handle, a position and a
// buffer of its own: replay, the open flow and the exports each hold one, so
// that no reader ever moves another's position. Records are decoded from the
// buffer, which large reads in file order fill.
class RunFileReader
{
public:
    // `largestRead` below kMaxRecordBytes counts as kMaxRecordBytes.
    explicit RunFileReader(std::size_t largestRead = kRunFileLargestRead);
    ~RunFileReader();
    RunFileReader(const RunFileReader&) = delete;
    RunFileReader& operator=(const RunFileReader&) = delete;

    // False with errno's text in LastError() when the file cannot be opened.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& LastError() const { return lastError_; }

    // Reads the record at the position. The position moves behind a whole
    // record (also one with a bad checksum) and stays on a cut one, so that
    // it always sits on a record start.
    RunRead Next(RunRecord& record);
    // The same into the caller's buffers, each of at least kLargeBlockBytes,
    // for a reader that keeps no record.
    RunRead Next(DataRecord& head, std::span<std::uint8_t> block1, std::span<std::uint8_t> block2);
    // Steps over the record at the position as Next does, but reads no more
    // than its head: its blocks are neither summed nor copied, so a whole
    // record gives Record whatever its checksum. For walks that only need to
    // know where records are and what their heads say.
    RunRead Skip(RunRecord& record);

    std::int64_t Position() const { return position_; }
    // False, leaving the position, for a place outside the file.
    bool Seek(std::int64_t position);
    void Rewind()
    {
        position_ = 0;
        DropBuffer();
    }
    // Moves to the start of record `index` (0 the first) by walking; false,
    // leaving the position, when the file holds fewer whole records.
    bool SeekToRecord(std::int64_t index);
    // Walks every record from the start; the position stays where it was.
    RunFileWalk Walk();
    // The file's present size, or -1 when it cannot be asked.
    std::int64_t Size();

private:
    // Bytes read at `at` into `out`; fewer only at the end of the file, -1 on a failed read.
    std::int64_t ReadAt(std::int64_t at, std::span<std::uint8_t> out);
    // The file's bytes from `at` on, at least `count` of them unless the file
    // ends first; empty at the end, nullopt on a failed read.
    std::optional<std::span<const std::uint8_t>> BytesAt(std::int64_t at, std::size_t count);
    // Forgets what the buffer holds, so that the next read asks the file again.
    void DropBuffer() { bufferBytes_ = 0; }
    // The whole record at `at` in the buffer, or how the file ends there.
    RunRead RecordBytesAt(std::int64_t at, std::span<const std::uint8_t>& record);
    RunRead ReadRecordAt(std::int64_t at, RunRecord& record);
    static void SetPlace(RunRecord& record, std::int64_t at, std::size_t length);

    int fd_ = -1;
    std::int64_t position_ = 0;
    std::string lastError_;
    std::size_t largestRead_;
    std::size_t nextRead_;
    std::vector<std::uint8_t> buffer_;
    std::int64_t bufferStart_ = 0; // file position of buffer_[0]
    std::size_t bufferBytes_ = 0;  // bytes of buffer_ that hold the file
};

// End of the last whole record of the file at `path`, for a recording that
// goes on behind it; nullopt when the file cannot be read to the end.
std::optional<std::int64_t> RunFileWholeRecordsEnd(const std::string& path);
