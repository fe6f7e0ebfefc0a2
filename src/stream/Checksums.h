#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// Byte sums shared by the logger commands, the logger frames and the run data
// records. Every check takes the record as a span and fails on a span that is
// too short, so a cut record can never be read past its end.

// Sum of the two bytes of a 16-bit value, modulo 256.
std::uint8_t ByteSum16(std::uint16_t value);
std::uint8_t ByteSum16(std::int16_t value);

// Sum of the four bytes of a 32-bit value, modulo 256.
std::uint8_t ByteSum32(std::uint32_t value);
std::uint8_t ByteSum32(std::int32_t value);

// Sum of the bytes, modulo 65536.
std::uint16_t SumBytes16(std::span<const std::uint8_t> bytes);

// 8-bit sum of every byte of a command but its last.
std::uint8_t CommandSum(std::span<const std::uint8_t> command);
// Puts the 8-bit sum into a command's last byte; false for an empty span.
bool SetCommandChecksum(std::span<std::uint8_t> command);
// True when a command's last byte is the 8-bit sum of the bytes before it.
bool CheckCommandChecksum(std::span<const std::uint8_t> command);

// One pair per command, sized to that command so a buffer of the wrong kind
// does not compile.
inline bool SetCommandChecksum0(std::array<std::uint8_t, 3>& c)
{
    return SetCommandChecksum(c);
}
inline bool SetCommandChecksum1(std::array<std::uint8_t, 8>& c)
{
    return SetCommandChecksum(c);
}
inline bool SetCommandChecksum2(std::array<std::uint8_t, 6>& c)
{
    return SetCommandChecksum(c);
}
inline bool SetCommandChecksum3(std::array<std::uint8_t, 4>& c)
{
    return SetCommandChecksum(c);
}
inline bool SetCommandChecksum8(std::array<std::uint8_t, 15>& c)
{
    return SetCommandChecksum(c);
}
inline bool SetCommandChecksum9(std::array<std::uint8_t, 6>& c)
{
    return SetCommandChecksum(c);
}
inline bool SetCommandChecksum10(std::array<std::uint8_t, 5>& c)
{
    return SetCommandChecksum(c);
}
inline bool CheckCommandChecksum0(const std::array<std::uint8_t, 3>& c)
{
    return CheckCommandChecksum(c);
}
inline bool CheckCommandChecksum1(const std::array<std::uint8_t, 8>& c)
{
    return CheckCommandChecksum(c);
}
inline bool CheckCommandChecksum2(const std::array<std::uint8_t, 6>& c)
{
    return CheckCommandChecksum(c);
}
inline bool CheckCommandChecksum3(const std::array<std::uint8_t, 4>& c)
{
    return CheckCommandChecksum(c);
}
inline bool CheckCommandChecksum8(const std::array<std::uint8_t, 15>& c)
{
    return CheckCommandChecksum(c);
}
inline bool CheckCommandChecksum9(const std::array<std::uint8_t, 6>& c)
{
    return CheckCommandChecksum(c);
}
inline bool CheckCommandChecksum10(const std::array<std::uint8_t, 5>& c)
{
    return CheckCommandChecksum(c);
}

constexpr std::size_t kStatusRecordSize = 20;
constexpr std::size_t kDepthRecordSize = 16;
constexpr std::size_t kSpectrumHeadSize = 22;
constexpr std::size_t kSpectrumTrailerSize = 5;

// Status record: the 16-bit sum of bytes 0-17 equals the u16 at 18.
bool CheckStatusFrameChecksum(std::span<const std::uint8_t> record);
// Depth record: the 16-bit sum of bytes 0-13 equals the u16 at 14.
bool CheckDepthFrameChecksum(std::span<const std::uint8_t> record);
// 16-bit sum of the 22 bytes of a spectrum record's head (0 if shorter).
std::uint16_t SumSpectrumFrameHeader(std::span<const std::uint8_t> head);
// Spectrum trailer: trailer bytes 0, 1 and 2 plus the partial sum of head and
// blocks, modulo 65536, equal the u16 at trailer byte 3.
bool CheckSpectrumFrameChecksum(std::span<const std::uint8_t> trailer, std::uint16_t partialSum);
