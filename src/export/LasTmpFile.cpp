/*
 * Stores the export's intermediate rows as fixed 64-byte records and reads them back by index.
 * Encoding and decoding go field by field at set offsets, so the bytes do not depend on the
 * machine's byte order or struct padding. LasTmpFileReader counts the rows in Open, then Row
 * serves them from a buffer that Fill reloads whenever the index lies outside it. Out-of-range
 * indexes and failed reads both give nullptr; only the latter set the failure flag.
 */
#include "export/LasTmpFile.h"

#include <algorithm>
#include <bit>

#include "app/AcquisitionBlocks.h"
#include "platform/ByteLayout.h"

namespace {

// 32 kB a buffer: small enough that the allocator takes it from memory it
// keeps rather than mapping fresh pages, which the system must zero, for
// every reader; large enough that a read costs little beside the rows it brings.
constexpr std::int64_t kBufferRows = 512;

void PutDouble(std::span<std::uint8_t> out, std::size_t at, double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    // The low half goes first, which makes the eight bytes little-endian like the other fields.
    le::PutU32(out, at, static_cast<std::uint32_t>(bits));
    le::PutU32(out, at + 4, static_cast<std::uint32_t>(bits >> 32));
}

double GetDouble(std::span<const std::uint8_t> in, std::size_t at)
{
    const std::uint64_t bits = le::U32(in, at) | (static_cast<std::uint64_t>(le::U32(in, at + 4)) << 32);
    return std::bit_cast<double>(bits);
}

} // namespace

void EncodeLasTmpRecord(const LasTmpRecord& row, std::span<std::uint8_t, kLasTmpRecordBytes> out)
{
    le::PutI32(out, 0, row.depthMm);
    le::PutU16(out, 4, static_cast<std::uint16_t>(row.speedWord));
    le::PutU16(out, 6, row.nGamma);
    PutDouble(out, 8, row.temperature);
    for (std::size_t k = 0; k < row.windows.size(); ++k) {
        // Window k starts at byte 16 + 8k, so the last of the six starts at 56 and ends the row at
        // 64.
        PutDouble(out, kLasTmpWindowsAt + 8 * k, row.windows[k]);
    }
}

LasTmpRecord DecodeLasTmpRecord(std::span<const std::uint8_t, kLasTmpRecordBytes> in)
{
    LasTmpRecord row;
    row.depthMm = le::I32(in, 0);
    row.speedWord = le::I16(in, 4);
    row.nGamma = le::U16(in, 6);
    row.temperature = GetDouble(in, 8);
    for (std::size_t k = 0; k < row.windows.size(); ++k) {
        row.windows[k] = GetDouble(in, kLasTmpWindowsAt + 8 * k);
    }
    return row;
}

bool WriteTmpRecord(std::FILE* file, const LasTmpRecord& row)
{
    std::array<std::uint8_t, kLasTmpRecordBytes> bytes{};
    EncodeLasTmpRecord(row, bytes);
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

bool ReadTmpFile(const std::string& path, std::vector<LasTmpRecord>& rows)
{
    rows.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return false;
    }
    std::array<std::uint8_t, kLasTmpRecordBytes> bytes{};
    while (std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size()) {
        rows.push_back(DecodeLasTmpRecord(bytes));
    }
    // The loop ends on a short read, be it the end of the file, a partial last row or an error;
    // only the error makes the result false, and the rows read before it stay in the vector.
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

LasTmpFileReader::~LasTmpFileReader()
{
    if (file) {
        std::fclose(file);
    }
}

bool LasTmpFileReader::Open(const std::string& path)
{
    file = std::fopen(path.c_str(), "rb");
    if (!file || std::fseek(file, 0, SEEK_END) != 0) {
        return false;
    }
    // Integer division drops a partial last row: 200 bytes count as 3 rows.
    rows = std::max<std::int64_t>(0, std::ftell(file) / static_cast<std::int64_t>(kLasTmpRecordBytes));
    return true;
}

// Rows are read from `first` on; a walk backwards asks for the rows that end
// at the one it needs. The buffers are sized once, for the first fill, and
// written over by the later ones.
bool LasTmpFileReader::Fill(std::int64_t first)
{
    if (!bytes) {
        bytes = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(kBufferRows) *
                                                               kLasTmpRecordBytes);
        buffer.reserve(static_cast<std::size_t>(kBufferRows));
    }
    const std::int64_t count = std::min(kBufferRows, rows - first);
    const std::span<std::uint8_t> read(bytes.get(), static_cast<std::size_t>(count) * kLasTmpRecordBytes);
    // Emptied before the read, so that after a failure the buffer holds no row and the next Row
    // call tries the file again instead of serving old rows.
    buffer.clear();
    if (std::fseek(file, static_cast<long>(first * static_cast<std::int64_t>(kLasTmpRecordBytes)),
                   SEEK_SET) != 0 ||
        std::fread(read.data(), 1, read.size(), file) != read.size()) {
        failed = true;
        return false;
    }
    for (std::size_t at = 0; at < read.size(); at += kLasTmpRecordBytes) {
        buffer.push_back(DecodeLasTmpRecord(read.subspan(at).first<kLasTmpRecordBytes>()));
    }
    bufferFirst = first;
    return true;
}

// The pointer leads into the buffer and holds only until a later call refills it, so copy the row
// if it must outlive that.
const LasTmpRecord* LasTmpFileReader::Row(std::int64_t i)
{
    if (!file || i < 0 || i >= rows) {
        return nullptr;
    }
    const auto held = static_cast<std::int64_t>(buffer.size());
    if (i < bufferFirst || i >= bufferFirst + held) {
        // Going backwards, the wanted row becomes the last one loaded: row 999 asked of a buffer
        // that starts at 1000 loads 488 to 999, and the next 511 steps back need no read.
        const std::int64_t first = i < bufferFirst ? std::max<std::int64_t>(0, i - kBufferRows + 1) : i;
        if (!Fill(first)) {
            return nullptr;
        }
    }
    return &buffer[static_cast<std::size_t>(i - bufferFirst)];
}

bool IsGapFill(const LasTmpRecord& row)
{
    // Both marks are needed: a row with a recorded speed but no gamma still comes from a record.
    return row.speedWord == kLasNoSpeedWord && row.nGamma == kLasNoGamma;
}
