/*
 * Converts run records between their byte layout and DataRecord, and computes the checksum that
 * ties head and blocks together. The spectrum code drives everything: it gives block size and
 * count, hence the record length and the place of the checksum. Encoding writes the head, copies
 * the blocks and sums them from the output; decoding reads the head first, since only its code
 * tells how many bytes must follow. Both directions use the same checksum function, so a change to
 * the head layout has to be made in the encoder, the decoder and the sum alike.
 */
#include "stream/DataRecord.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "app/FreeHelpers.h"
#include "platform/ByteLayout.h"
#include "stream/Checksums.h"

std::int32_t DepthMillimetres(double depth)
{
    // NaN has to go first: the clamp below would let it through, and converting it to an integer
    // is undefined.
    if (std::isnan(depth)) {
        return 0;
    }
    const double mm = RoundHalfAway(depth * 1000.0);
    // Clamping happens while the value is still a double, because casting one outside the 32-bit
    // range is undefined.
    return static_cast<std::int32_t>(
        std::clamp(mm, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

std::size_t RecordBlockBytes(std::uint8_t spectrumCode)
{
    switch (spectrumCode & 3) {
    case 1:
        return kSmallBlockBytes;
    case 2:
        return kLargeBlockBytes;
    default:
        return 0;
    }
}

int RecordBlockCount(std::uint8_t spectrumCode)
{
    if (RecordBlockBytes(spectrumCode) == 0) {
        return 0;
    }
    // The whole code is compared here, not just its low two bits. Codes 6 and 10 both give
    // 1024-byte blocks, but only 10 announces two, making 24 + 2 * 1024 + 4 = 2076 bytes.
    return spectrumCode == kTwoBlockSpectrumCode ? 2 : 1;
}

std::size_t RecordBytesFor(std::uint8_t spectrumCode)
{
    return kRecordHeadBytes + RecordBlockCount(spectrumCode) * RecordBlockBytes(spectrumCode) +
           kRecordChecksumBytes;
}

std::uint8_t SpectrumCodeForBlockBytes(std::size_t blockBytes)
{
    if (blockBytes == kSmallBlockBytes) {
        return 1;
    }
    if (blockBytes == kLargeBlockBytes) {
        return 2;
    }
    return 0;
}

namespace {

// Each multi-byte field is cut to 8 bits before it is added, so this is not a plain sum of the
// head's bytes: a word of 0x01FF adds 0, not 256. Summing the encoded head directly would give
// other checksums.
std::uint32_t HeadChecksum(const DataRecord& r)
{
    std::uint32_t sum = ByteSum32(r.depthMm);
    sum += ByteSum16(r.speed100);
    sum += ByteSum32(r.elapsedMs);
    for (std::uint16_t w : r.words) {
        sum += ByteSum16(w);
    }
    sum += ByteSum16(r.nGamma);
    sum += r.autoTemp;
    sum += r.hvRaw;
    sum += r.format;
    sum += r.spectrumCode;
    return sum;
}

// Fields are written one by one at fixed offsets, so the padding and byte order of the struct
// never reach the output. The four words fill bytes 10 to 17.
void EncodeHead(const DataRecord& r, std::span<std::uint8_t> out)
{
    le::PutU32(out, 0, static_cast<std::uint32_t>(r.depthMm));
    le::PutU16(out, 4, static_cast<std::uint16_t>(r.speed100));
    le::PutU32(out, 6, r.elapsedMs);
    for (std::size_t i = 0; i < r.words.size(); ++i) {
        le::PutU16(out, 10 + 2 * i, r.words[i]);
    }
    le::PutU16(out, 18, r.nGamma);
    out[20] = r.autoTemp;
    out[21] = r.hvRaw;
    out[22] = r.format;
    out[23] = r.spectrumCode;
}

// The sum of the bytes, eight at a time: every reader of a run sums every
// block byte, so this is much of what reading a run costs. The order of the
// bytes in a word does not change their sum.
std::uint32_t ByteSum(std::span<const std::uint8_t> bytes)
{
    constexpr std::uint64_t kEvenBytes = 0x00FF00FF00FF00FFull;
    // Four 16-bit lanes, each taking two bytes per word: 128 words at most
    // before a lane could pass 65535.
    constexpr std::size_t kWordsPerFold = 128;
    std::uint32_t sum = 0;
    std::size_t at = 0;
    while (bytes.size() - at >= 8) {
        std::uint64_t lanes = 0;
        for (std::size_t words = 0; words < kWordsPerFold && bytes.size() - at >= 8; ++words, at += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes.data() + at, 8);
            // Even and odd bytes are added as separate 16-bit lanes, so a lane grows by at most
            // 510 per word. After 128 words it holds at most 65280; a 129th could bring it to
            // 65790 and carry into its neighbour.
            lanes += (word & kEvenBytes) + ((word >> 8) & kEvenBytes);
        }
        for (int lane = 0; lane < 4; ++lane) {
            sum += static_cast<std::uint32_t>((lanes >> (16 * lane)) & 0xFFFF);
        }
    }
    // Takes the last 0 to 7 bytes, which do not fill a word.
    for (; at < bytes.size(); ++at) {
        sum += bytes[at];
    }
    return sum;
}

} // namespace

std::uint32_t RecordChecksum(const DataRecord& record, std::span<const std::uint8_t> blockBytes)
{
    return HeadChecksum(record) + ByteSum(blockBytes);
}

std::size_t EncodeDataRecord(const DataRecord& record, std::span<const std::uint8_t> block1,
                             std::span<const std::uint8_t> block2, std::span<std::uint8_t> out)
{
    const std::size_t blockBytes = RecordBlockBytes(record.spectrumCode);
    const int blocks = RecordBlockCount(record.spectrumCode);
    const std::size_t total = RecordBytesFor(record.spectrumCode);
    // All sizes are checked before the first write, so a refused record leaves the output
    // untouched.
    if (out.size() < total || (blocks >= 1 && block1.size() < blockBytes) ||
        (blocks >= 2 && block2.size() < blockBytes)) {
        return 0;
    }
    EncodeHead(record, out);
    std::size_t at = kRecordHeadBytes;
    for (int i = 0; i < blocks; ++i) {
        const auto block = (i == 0 ? block1 : block2).first(blockBytes);
        for (std::size_t j = 0; j < blockBytes; ++j) {
            out[at + j] = block[j];
        }
        at += blockBytes;
    }
    const std::uint32_t sum = RecordChecksum(record, out.subspan(kRecordHeadBytes, at - kRecordHeadBytes));
    le::PutU32(out, at, sum);
    return total;
}

DataRecord DecodeRecordHead(std::span<const std::uint8_t, kRecordHeadBytes> head)
{
    const std::span<const std::uint8_t> b = head;
    DataRecord r;
    r.depthMm = le::I32(b, 0);
    r.speed100 = le::I16(b, 4);
    r.elapsedMs = le::U32(b, 6);
    for (std::size_t i = 0; i < r.words.size(); ++i) {
        r.words[i] = le::U16(b, 10 + 2 * i);
    }
    r.nGamma = le::U16(b, 18);
    r.autoTemp = b[20];
    r.hvRaw = b[21];
    r.format = b[22];
    r.spectrumCode = b[23];
    return r;
}

RecordStatus DecodeDataRecord(std::span<const std::uint8_t> bytes, DataRecord& record,
                              std::span<std::uint8_t> block1, std::span<std::uint8_t> block2,
                              std::size_t& length)
{
    // Stays 0 when even the head is cut, which tells the caller that there is no length to step
    // over.
    length = 0;
    if (bytes.size() < kRecordHeadBytes) {
        return RecordStatus::Cut;
    }
    record = DecodeRecordHead(bytes.first<kRecordHeadBytes>());
    length = RecordBytesFor(record.spectrumCode);
    if (bytes.size() < length) {
        return RecordStatus::Cut;
    }
    const std::size_t blockBytes = RecordBlockBytes(record.spectrumCode);
    const int blocks = RecordBlockCount(record.spectrumCode);
    // By now the record and the length are already filled in, so they are valid even when the
    // block buffers are too small.
    if ((blocks >= 1 && block1.size() < blockBytes) || (blocks >= 2 && block2.size() < blockBytes)) {
        return RecordStatus::NoRoom;
    }
    const auto blockSpan = bytes.subspan(kRecordHeadBytes, blocks * blockBytes);
    for (int i = 0; i < blocks; ++i) {
        auto target = i == 0 ? block1 : block2;
        for (std::size_t j = 0; j < blockBytes; ++j) {
            target[j] = blockSpan[i * blockBytes + j];
        }
    }
    const std::uint32_t stored = le::U32(bytes, kRecordHeadBytes + blockSpan.size());
    // The blocks have been copied out before the sum is compared, so after BadChecksum the
    // caller's buffers hold the damaged data; the status must be looked at before they are used.
    return stored == RecordChecksum(record, blockSpan) ? RecordStatus::Ok : RecordStatus::BadChecksum;
}

SpectrumBlockHeader ReadSpectrumBlockHeader(std::span<const std::uint8_t> block)
{
    SpectrumBlockHeader h;
    // A block shorter than its head gives an all-zero header rather than an error.
    if (block.size() < kBlockHeadBytes) {
        return h;
    }
    h.countTimeMs = le::U16(block, 0);
    h.totalCounts = le::U32(block, 2);
    h.temperatureRaw = block[6];
    h.scaleCode = block[8];
    return h;
}

std::size_t ChannelOffsetFor(std::size_t blockBytes)
{
    return blockBytes == kLargeBlockBytes ? 24 : 12;
}

int ScaleFactorForCode(std::uint8_t scaleCode)
{
    static constexpr int kFactors[4] = {1, 10, 50, 100};
    return scaleCode > 3 ? 1 : kFactors[scaleCode];
}
