#pragma once
// Builders of logger frames for the tests, the fuzz target and the benchmark.
// Written from the wire layout, independent of the assembler.
#include <cstdint>
#include <span>
#include <vector>

namespace logger_frames {

using Bytes = std::vector<std::uint8_t>;

inline std::uint16_t Sum16(std::span<const std::uint8_t> bytes)
{
    std::uint32_t sum = 0;
    for (std::uint8_t b : bytes) {
        sum += b;
    }
    return static_cast<std::uint16_t>(sum);
}

inline void PutU16(Bytes& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Record bytes (without their sum) closed by their u16 sum: what the
// assembler hands on, and what a depth or status record looks like.
inline Bytes Sealed(Bytes record)
{
    const std::uint16_t sum = Sum16(record);
    PutU16(record, sum);
    return record;
}

// The whole frame around record bytes: magic, counter, total, record, sum, end.
// totalOverride replaces the announced total length.
inline Bytes Frame(const Bytes& record, std::uint8_t counter = 0x11, int totalOverride = -1)
{
    Bytes out{0x55, 0xAA, 0x5A, 0xA5, counter};
    const auto total = static_cast<std::uint16_t>(totalOverride >= 0 ? totalOverride : 7 + record.size() + 3);
    PutU16(out, total);
    out.insert(out.end(), record.begin(), record.end());
    PutU16(out, Sum16(record));
    out.push_back(0x99);
    return out;
}

// Record bytes of each kind, filled from a seed so that every frame differs.
inline Bytes StatusRecordBytes(std::uint8_t seed) // 18 bytes
{
    Bytes r(18);
    for (std::size_t i = 0; i < r.size(); ++i) {
        r[i] = static_cast<std::uint8_t>(seed * 7 + i * 13);
    }
    return r;
}

inline Bytes DepthRecordBytes(std::uint8_t seed) // 14 bytes
{
    Bytes r(14);
    for (std::size_t i = 0; i < r.size(); ++i) {
        r[i] = static_cast<std::uint8_t>(seed * 11 + i * 5 + 1);
    }
    return r;
}

// A spectrum record of k 512-byte blocks: 22 head bytes, the blocks and the
// first three trailer bytes (the last of them the frame status); the frame's
// sum then completes the 5-byte trailer.
inline Bytes SpectrumRecordBytes(std::uint8_t seed, int blocks, std::uint8_t frameStatus = 0x01)
{
    Bytes r(22 + 512 * static_cast<std::size_t>(blocks) + 3);
    for (std::size_t i = 0; i < r.size(); ++i) {
        r[i] = static_cast<std::uint8_t>((seed + i * 31 + (i >> 8)) & 0xFF);
    }
    // Keep the magic out of the counts so that no frame holds a false header.
    for (std::size_t i = 0; i + 1 < r.size(); ++i) {
        if (r[i] == 0x55 && r[i + 1] == 0xAA) {
            r[i + 1] = 0xAB;
        }
    }
    r[r.size() - 1] = frameStatus;
    return r;
}

// One valid stream: every kind of frame and a frame of a foreign length.
inline Bytes MixedStream()
{
    Bytes s;
    auto add = [&s](const Bytes& frame) { s.insert(s.end(), frame.begin(), frame.end()); };
    add(Frame(StatusRecordBytes(1), 1));
    add(Frame(DepthRecordBytes(2), 2));
    add(Frame(SpectrumRecordBytes(3, 1), 3));
    add(Frame(DepthRecordBytes(4), 4));
    add(Frame(SpectrumRecordBytes(5, 0), 5));
    add(Frame(Bytes(21, 0x42), 6)); // dispatch length 23: no decoder
    add(Frame(StatusRecordBytes(7), 7));
    add(Frame(SpectrumRecordBytes(8, 2), 8));
    return s;
}

} // namespace logger_frames
