/*
 * Finds and decodes run file records through one growing read buffer. RecordBytesAt fetches a
 * record's head, derives the whole length from it and fetches the record; the reading methods
 * decode from that span, while Skip decodes just the head. A span into the buffer holds only until
 * the next BytesAt, which may refill or reallocate it. Nothing here is locked, so one reader
 * serves one thread at a time.
 */
#include "stream/RunFileReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/RegularFile.h"

std::span<const std::uint8_t> RunRecord::Block(int index) const
{
    if (index < 0 || index >= blockCount) {
        return {};
    }
    // The buffers have room for the largest block, so the view is cut to the size this record's
    // blocks have.
    return std::span<const std::uint8_t>(blocks[static_cast<std::size_t>(index)]).first(blockBytes);
}

namespace {

// The first read of a reader: a few records.
constexpr std::size_t kFirstReadBytes = 8192;

} // namespace

RunFileReader::RunFileReader(std::size_t largestRead)
    : largestRead_(std::max(largestRead, kMaxRecordBytes)), nextRead_(std::min(kFirstReadBytes, largestRead_))
{
}

RunFileReader::~RunFileReader()
{
    Close();
}

bool RunFileReader::Open(const std::string& path)
{
    Close();
    lastError_.clear();
    fd_ = OpenWithoutWaiting(path);
    if (fd_ < 0) {
        lastError_ = OpenFailureReason(path, errno);
        return false;
    }
    return true;
}

void RunFileReader::Close()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = -1;
    // A reopened reader starts at the first record, though `nextRead_` keeps the size it has grown
    // to.
    position_ = 0;
    DropBuffer();
}

std::int64_t RunFileReader::Size()
{
    struct stat info = {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0) {
        lastError_ = fd_ < 0 ? std::strerror(EBADF) : std::strerror(errno);
        return -1;
    }
    return static_cast<std::int64_t>(info.st_size);
}

std::int64_t RunFileReader::ReadAt(std::int64_t at, std::span<std::uint8_t> out)
{
    std::size_t done = 0;
    while (done < out.size()) {
        // pread may give fewer bytes than asked, so the loop goes on until `out` is full; only a
        // result of 0 means the end of the file. It also leaves the descriptor's own offset alone.
        const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done,
                                  static_cast<off_t>(at + static_cast<std::int64_t>(done)));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            lastError_ = std::strerror(errno);
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

// Bytes the buffer already holds are taken from it; any others are read
// from `at` on in one read, so a record never spans two reads. What the
// buffer holds at the file's end is never taken for the end: a record cut
// there, or the end itself, is asked of the file again, which may have grown.
std::optional<std::span<const std::uint8_t>> RunFileReader::BytesAt(std::int64_t at, std::size_t count)
{
    const std::int64_t bufferEnd = bufferStart_ + static_cast<std::int64_t>(bufferBytes_);
    if (at < bufferStart_ || at + static_cast<std::int64_t>(count) > bufferEnd) {
        // A request that starts inside the buffer or right at its end counts as reading in order
        // and doubles the next read. With bytes 0 to 8192 held, 1000 bytes at 8000 make the next
        // read 16384 bytes from 8000 on. A jump elsewhere, or a dropped buffer, leaves the size as
        // it is.
        const bool inOrder = bufferBytes_ > 0 && at >= bufferStart_ && at <= bufferEnd;
        if (inOrder) {
            nextRead_ = std::min(nextRead_ * 2, largestRead_);
        }
        buffer_.resize(std::max({nextRead_, count, buffer_.size()}));
        // Emptied before the read, so that a failed one cannot leave partly overwritten bytes
        // counted as the file's.
        DropBuffer();
        const std::int64_t got = ReadAt(at, std::span(buffer_).first(std::max(nextRead_, count)));
        if (got < 0) {
            return std::nullopt;
        }
        bufferStart_ = at;
        bufferBytes_ = static_cast<std::size_t>(got);
    }
    const auto from = static_cast<std::size_t>(at - bufferStart_);
    return std::span<const std::uint8_t>(buffer_).subspan(from, bufferBytes_ - from);
}

RunRead RunFileReader::RecordBytesAt(std::int64_t at, std::span<const std::uint8_t>& record)
{
    if (fd_ < 0) {
        lastError_ = std::strerror(EBADF);
        return RunRead::Failed;
    }
    const auto head = BytesAt(at, kRecordHeadBytes);
    if (!head) {
        return RunRead::Failed;
    }
    if (head->empty()) {
        return RunRead::End;
    }
    if (head->size() < kRecordHeadBytes) {
        return RunRead::Cut;
    }
    // The spectrum code alone gives the length, and no code gives more than
    // a record's largest size.
    const std::size_t length = RecordBytesFor((*head)[23]);
    // Asks again from the record's start, not from behind the head, so that the record lies in one
    // piece. The call may move the buffer, so `head` must not be used after it.
    const auto bytes = BytesAt(at, length);
    if (!bytes) {
        return RunRead::Failed;
    }
    if (bytes->size() < length) {
        return RunRead::Cut;
    }
    record = bytes->first(length);
    return RunRead::Record;
}

RunRead RunFileReader::ReadRecordAt(std::int64_t at, RunRecord& record)
{
    std::span<const std::uint8_t> bytes;
    const RunRead found = RecordBytesAt(at, bytes);
    if (found != RunRead::Record) {
        return found;
    }
    std::size_t length = 0;
    const RecordStatus status =
        DecodeDataRecord(bytes, record.head, record.blocks[0], record.blocks[1], length);
    // Comes after the decode, as it takes the block size and count from the decoded head. It is
    // done for a bad checksum too, because Next and the walks step on by `record.length`.
    SetPlace(record, at, bytes.size());
    return status == RecordStatus::Ok ? RunRead::Record : RunRead::BadChecksum;
}

void RunFileReader::SetPlace(RunRecord& record, std::int64_t at, std::size_t length)
{
    record.start = at;
    record.length = length;
    record.blockBytes = RecordBlockBytes(record.head.spectrumCode);
    record.blockCount = RecordBlockCount(record.head.spectrumCode);
}

RunRead RunFileReader::Next(RunRecord& record)
{
    const RunRead result = ReadRecordAt(position_, record);
    if (result == RunRead::Record || result == RunRead::BadChecksum) {
        position_ += static_cast<std::int64_t>(record.length);
    }
    return result;
}

RunRead RunFileReader::Next(DataRecord& head, std::span<std::uint8_t> block1, std::span<std::uint8_t> block2)
{
    std::span<const std::uint8_t> bytes;
    const RunRead found = RecordBytesAt(position_, bytes);
    if (found != RunRead::Record) {
        return found;
    }
    std::size_t length = 0;
    const RecordStatus status = DecodeDataRecord(bytes, head, block1, block2, length);
    // The position stays, so the same record can be read again with larger buffers.
    if (status == RecordStatus::NoRoom) {
        lastError_ = std::strerror(ENOBUFS);
        return RunRead::Failed;
    }
    position_ += static_cast<std::int64_t>(bytes.size());
    return status == RecordStatus::Ok ? RunRead::Record : RunRead::BadChecksum;
}

RunRead RunFileReader::Skip(RunRecord& record)
{
    std::span<const std::uint8_t> bytes;
    const RunRead found = RecordBytesAt(position_, bytes);
    if (found != RunRead::Record) {
        return found;
    }
    // RecordBytesAt has already found the record whole, so a cut one still gives Cut. The block
    // buffers are not written: after a Skip, Block() shows whatever they held before.
    record.head = DecodeRecordHead(bytes.first<kRecordHeadBytes>());
    SetPlace(record, position_, bytes.size());
    position_ += static_cast<std::int64_t>(bytes.size());
    return RunRead::Record;
}

bool RunFileReader::Seek(std::int64_t position)
{
    // Size() gives -1 for a closed or unreadable file, which refuses every position. The file's
    // end itself is allowed, and Next there gives End unless the file has grown.
    if (position < 0 || position > Size()) {
        return false;
    }
    position_ = position;
    DropBuffer();
    return true;
}

bool RunFileReader::SeekToRecord(std::int64_t index)
{
    if (index < 0) {
        return false;
    }
    DropBuffer();
    std::int64_t at = 0;
    RunRecord record;
    // Index 0 reads nothing. An index equal to the number of whole records succeeds too and lands
    // where the last one ends. `position_` is set only after the loop, so a failure leaves it
    // alone.
    for (std::int64_t i = 0; i < index; ++i) {
        const RunRead result = ReadRecordAt(at, record);
        if (result != RunRead::Record && result != RunRead::BadChecksum) {
            return false;
        }
        at += static_cast<std::int64_t>(record.length);
    }
    position_ = at;
    return true;
}

RunFileWalk RunFileReader::Walk()
{
    RunFileWalk walk;
    // Bounded by the size, so that a device that reads without end (zeros
    // make valid short records) ends the walk too.
    const std::int64_t size = Size();
    if (size < 0) {
        walk.end = RunRead::Failed;
        return walk;
    }
    DropBuffer();
    RunRecord record;
    std::int64_t at = 0;
    while (at < size) {
        const RunRead result = ReadRecordAt(at, record);
        if (result != RunRead::Record && result != RunRead::BadChecksum) {
            // Two whole records and a cut third give 2 records, a `wholeEnd` where the third
            // starts, and Cut.
            walk.end = result;
            break;
        }
        walk.records += 1;
        walk.badRecords += result == RunRead::BadChecksum ? 1 : 0;
        walk.lastRecordStart = at;
        at += static_cast<std::int64_t>(record.length);
        walk.wholeEnd = at;
    }
    return walk;
}

std::optional<std::int64_t> RunFileWholeRecordsEnd(const std::string& path)
{
    RunFileReader reader;
    if (!reader.Open(path)) {
        return std::nullopt;
    }
    const RunFileWalk walk = reader.Walk();
    // A cut end still gives a position, the start of the cut record; an empty file gives 0.
    if (walk.end == RunRead::Failed) {
        return std::nullopt;
    }
    return walk.wholeEnd;
}
