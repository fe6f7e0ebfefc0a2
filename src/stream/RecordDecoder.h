#pragma once
#include <cstdint>
#include <span>

// Receives the complete, length-checked records that the frame reassembly
// finds: 20 bytes status, 16 bytes depth, 27 + 512*k bytes spectrum. The
// record is the frame's payload from its first byte to its 16-bit sum.
class RecordDecoder
{
public:
    virtual ~RecordDecoder() = default;
    virtual bool DecodeStatusFrame(std::span<const std::uint8_t> record) = 0;
    virtual bool DecodeDepthFrame(std::span<const std::uint8_t> record) = 0;
    virtual bool DecodeSpectrumFrame(std::span<const std::uint8_t> record) = 0;
};
