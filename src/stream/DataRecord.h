#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// One record of a run data file: a 24-byte head, zero, one or two spectrum
// blocks, and a 32-bit checksum. All numbers are little-endian.
constexpr std::size_t kRecordHeadBytes = 24;
constexpr std::size_t kRecordChecksumBytes = 4;
constexpr std::size_t kSmallBlockBytes = 512;  // 250 channels
constexpr std::size_t kLargeBlockBytes = 1024; // 500 channels
constexpr std::size_t kMaxRecordBytes = kRecordHeadBytes + 2 * kLargeBlockBytes + kRecordChecksumBytes;
constexpr std::uint8_t kRecordFormat = 2;
// The one stored code that announces two blocks.
constexpr std::uint8_t kTwoBlockSpectrumCode = 10;

struct DataRecord
{
    std::int32_t depthMm = 0;
    std::int16_t speed100 = 0; // speed in m/min times 100
    std::uint32_t elapsedMs = 0;
    std::array<std::uint16_t, 4> words{0, 2, 0, 0};
    std::uint16_t nGamma = 0;
    std::uint8_t autoTemp = 0;
    std::uint8_t hvRaw = 0;
    std::uint8_t format = kRecordFormat;
    std::uint8_t spectrumCode = 0;

    double DepthMetres() const { return depthMm / 1000.0; }
};

// The millimetres a record holds of a depth in metres: the nearest, halves
// away from zero. A record's depth is the logger's counter (an up run leaves
// a step's counter value one count past it) or steps summed in binary (99.8 m
// is 99.79999...): either lies a fraction of a millimetre off the step the
// sonde reached. Values beyond the 32-bit range are held at its ends; a value
// that is not a number gives 0.
std::int32_t DepthMillimetres(double depth);

// Size of each block that a stored spectrum code announces (code & 3: 1 is
// 512 bytes, 2 is 1024, anything else none) and how many blocks follow.
std::size_t RecordBlockBytes(std::uint8_t spectrumCode);
int RecordBlockCount(std::uint8_t spectrumCode);
// Whole record length for a spectrum code: 28, 540, 1052 or 2076 bytes.
std::size_t RecordBytesFor(std::uint8_t spectrumCode);
// The code a writer stores for a block of that size, so that the code always
// says exactly what follows: 1, 2, or 0 for no block.
std::uint8_t SpectrumCodeForBlockBytes(std::size_t blockBytes);

// Checksum of a record: the byte sums (mod 256) of each multi-byte head
// field, plus each single-byte field, plus every block byte.
std::uint32_t RecordChecksum(const DataRecord& record, std::span<const std::uint8_t> blockBytes);

// Writes the record into `out` and gives its length; 0 when a block that the
// code announces is missing or too short, or `out` has no room.
std::size_t EncodeDataRecord(const DataRecord& record, std::span<const std::uint8_t> block1,
                             std::span<const std::uint8_t> block2, std::span<std::uint8_t> out);

enum class RecordStatus
{
    Ok,
    Cut,         // fewer bytes than the head or the announced blocks need
    BadChecksum, // all bytes present, checksum differs
    NoRoom,      // a block buffer is smaller than the block it should take
};

// Reads one record from the start of `bytes`. `length` gets the record's
// announced length whenever the head could be read (also for a bad sum), so a
// caller can step over it. The blocks go to block1 and block2.
RecordStatus DecodeDataRecord(std::span<const std::uint8_t> bytes, DataRecord& record,
                              std::span<std::uint8_t> block1, std::span<std::uint8_t> block2,
                              std::size_t& length);
// Head fields only, from at least kRecordHeadBytes bytes.
DataRecord DecodeRecordHead(std::span<const std::uint8_t, kRecordHeadBytes> head);

// The head of a spectrum block, in a record and in a spectrum frame.
struct SpectrumBlockHeader
{
    std::uint16_t countTimeMs = 0;
    std::uint32_t totalCounts = 0;
    std::uint8_t temperatureRaw = 0;
    std::uint8_t scaleCode = 0;
};
constexpr std::size_t kBlockHeadBytes = 12;
SpectrumBlockHeader ReadSpectrumBlockHeader(std::span<const std::uint8_t> block);
// Byte offset of the first channel: 12 in a 512-byte block, 24 in a 1024-byte one.
std::size_t ChannelOffsetFor(std::size_t blockBytes);
// Channel multiplier of a count scale code; a code above 3 counts as 0.
int ScaleFactorForCode(std::uint8_t scaleCode);
