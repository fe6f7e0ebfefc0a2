#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// A frame as found in the logger's byte stream, checked on its own terms:
// magic 55 AA 5A A5, counter, u16 total length, record ending in the u16 sum
// of the bytes before it, end byte 0x99.
struct ParsedFrame
{
    std::uint8_t counter = 0;
    std::size_t total = 0;
    std::vector<std::uint8_t> record; // record with its sum: total - 8 bytes
    bool sumOk = false;
    bool endOk = false;
    bool Good() const { return sumOk && endOk; }
    std::uint8_t U8(std::size_t offset) const { return record.at(offset); }
    unsigned U16(std::size_t offset) const { return record.at(offset) | (record.at(offset + 1) << 8); }
    int I16(std::size_t offset) const { return static_cast<std::int16_t>(U16(offset)); }
    std::int32_t I32(std::size_t offset) const
    {
        return static_cast<std::int32_t>(U16(offset) | (static_cast<std::uint32_t>(U16(offset + 2)) << 16));
    }
};

struct ParsedStream
{
    std::vector<ParsedFrame> frames;
    std::size_t bytesOutsideFrames = 0;
    // Runs of consecutive bytes that belong to no good frame.
    std::vector<std::vector<std::uint8_t>> gaps;
    std::vector<ParsedFrame> GoodFrames() const;
    std::vector<ParsedFrame> GoodFramesOfSize(std::size_t recordSize) const;
};

// A bad frame is reported and the search goes on behind its magic, so that a
// cut frame does not hide the frame that follows it.
ParsedStream ParseStream(const std::vector<std::uint8_t>& bytes);
