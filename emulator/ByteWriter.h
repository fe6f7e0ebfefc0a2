#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Appends little-endian values to a byte vector; the logger's layouts are all
// little-endian and byte-packed.
class ByteWriter
{
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : bytes(out) {}

    void U8(unsigned value) { bytes.push_back(static_cast<std::uint8_t>(value & 0xFFu)); }
    void U16(unsigned value)
    {
        U8(value);
        U8(value >> 8);
    }
    void I16(int value) { U16(static_cast<unsigned>(value) & 0xFFFFu); }
    void U32(std::uint32_t value)
    {
        U16(value & 0xFFFFu);
        U16(value >> 16);
    }
    void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
    void Zeros(std::size_t count) { bytes.insert(bytes.end(), count, 0); }

private:
    std::vector<std::uint8_t>& bytes;
};

// Writes a u16 at a fixed offset, inside the vector's bounds only.
inline void PutU16At(std::vector<std::uint8_t>& bytes, std::size_t offset, unsigned value)
{
    if (offset + 2 > bytes.size()) {
        return;
    }
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFFu);
    bytes[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFFu);
}

inline unsigned Sum16(const std::uint8_t* data, std::size_t count)
{
    unsigned sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        sum += data[i];
    }
    return sum & 0xFFFFu;
}

inline unsigned Sum8(const std::uint8_t* data, std::size_t count)
{
    return Sum16(data, count) & 0xFFu;
}
