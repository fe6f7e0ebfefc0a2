/*
 * Adds up bytes to build and verify the checksums of logger commands and received frames. Commands
 * carry an 8-bit sum in their last byte, frames a little-endian 16-bit sum at their end. The frame
 * checks test the length before they index, so a short span fails instead of being read past its
 * end.
 */
#include "stream/Checksums.h"

#include "platform/ByteLayout.h"

// The cast drops the carry: 0x12FF gives 0xFF + 0x12 = 0x111, stored as 0x11.
std::uint8_t ByteSum16(std::uint16_t value)
{
    return static_cast<std::uint8_t>((value & 0xFF) + (value >> 8));
}

std::uint8_t ByteSum16(std::int16_t value)
{
    return ByteSum16(static_cast<std::uint16_t>(value));
}

std::uint8_t ByteSum32(std::uint32_t value)
{
    return static_cast<std::uint8_t>((value & 0xFF) + ((value >> 8) & 0xFF) + ((value >> 16) & 0xFF) +
                                     (value >> 24));
}

std::uint8_t ByteSum32(std::int32_t value)
{
    return ByteSum32(static_cast<std::uint32_t>(value));
}

std::uint16_t SumBytes16(std::span<const std::uint8_t> bytes)
{
    std::uint32_t sum = 0;
    for (std::uint8_t b : bytes) {
        sum += b;
    }
    return static_cast<std::uint16_t>(sum);
}

std::uint8_t CommandSum(std::span<const std::uint8_t> command)
{
    if (command.empty()) {
        return 0;
    }
    // Leaving out the last byte lets setting and checking share this sum, whatever that byte holds
    // beforehand.
    return static_cast<std::uint8_t>(SumBytes16(command.first(command.size() - 1)));
}

bool SetCommandChecksum(std::span<std::uint8_t> command)
{
    if (command.empty()) {
        return false;
    }
    command.back() = CommandSum(command);
    return true;
}

bool CheckCommandChecksum(std::span<const std::uint8_t> command)
{
    return !command.empty() && command.back() == CommandSum(command);
}

bool CheckStatusFrameChecksum(std::span<const std::uint8_t> record)
{
    if (record.size() < kStatusRecordSize) {
        return false;
    }
    return SumBytes16(record.first(18)) == le::U16(record, 18);
}

bool CheckDepthFrameChecksum(std::span<const std::uint8_t> record)
{
    if (record.size() < kDepthRecordSize) {
        return false;
    }
    return SumBytes16(record.first(14)) == le::U16(record, 14);
}

std::uint16_t SumSpectrumFrameHeader(std::span<const std::uint8_t> head)
{
    if (head.size() < kSpectrumHeadSize) {
        return 0;
    }
    return SumBytes16(head.first(kSpectrumHeadSize));
}

bool CheckSpectrumFrameChecksum(std::span<const std::uint8_t> trailer, std::uint16_t partialSum)
{
    if (trailer.size() < kSpectrumTrailerSize) {
        return false;
    }
    // The additions run in int, so the cast is needed to wrap as the stored sum does: a partial
    // sum of 0xFFFF plus bytes 1, 0, 0 must compare as 0.
    const auto sum = static_cast<std::uint16_t>(trailer[0] + trailer[1] + trailer[2] + partialSum);
    return sum == le::U16(trailer, 3);
}
