#pragma once
#include <cstdint>
#include <vector>

// Records the logger sends, each ending with the 16-bit sum of its bytes, and
// the envelope around them: magic 55 AA 5A A5, counter, u16 total length,
// record, end byte 0x99.

struct StatusRecordFields
{
    std::uint8_t status = 0;
    std::uint16_t echoWord = 0;  // command 0x01 bytes 2-3
    std::uint16_t echoScale = 0; // command 0x01 bytes 4-5
    std::uint8_t voltageSetting = 0;
    std::uint8_t upGain = 0;
    std::uint8_t downholeDrive = 0;
    std::uint16_t interval = 0;
    std::int32_t depthCounter = 0;
    std::int16_t speedCount = 0;
    std::uint8_t sondeVolts = 0;
    std::uint8_t sondeMilliamps = 0;
};

struct DepthRecordFields
{
    std::uint8_t status = 0;
    std::uint8_t upGain = 0;
    std::uint8_t downholeDrive = 0;
    std::uint16_t interval = 0;
    std::int32_t depthCounter = 0;
    std::int16_t speedCount = 0;
    std::uint8_t sondeVolts = 0;
    std::uint8_t sondeMilliamps = 0;
    std::uint8_t frameStatus = 0;
};

struct SpectrumRecordFields
{
    std::uint8_t status = 0;
    std::uint8_t upGain = 0;
    std::uint8_t downholeDrive = 0;
    // Time mode: the interval in ms. Depth modes: step in cm (low byte) and
    // steps crossed since the last spectrum frame (high byte).
    std::uint16_t intervalOrSteps = 0;
    std::int32_t depthCounter = 0;
    std::int16_t speedCount = 0;
    std::uint8_t sondeVolts = 0;
    std::uint8_t sondeMilliamps = 0;
    std::uint16_t nGamma = 0;
    std::uint8_t highVoltage = 0;
    std::uint8_t divisorByte = 0; // bit 7: downhole data error
    std::uint8_t upholeDrive = 0;
    std::uint8_t spectrumMode = 0; // 1: 512-byte block, 2: 1024-byte block, other: none
    std::vector<std::uint8_t> block;
    std::uint8_t frameStatus = 0;
};

constexpr std::size_t statusRecordSize = 20;
constexpr std::size_t depthRecordSize = 16;
constexpr std::size_t spectrumHeadSize = 22;
constexpr std::size_t spectrumTrailerSize = 5;
constexpr std::size_t envelopeHeaderSize = 7;

// Block size of a spectrum mode byte: 512, 1024 or 0.
std::size_t SpectrumBlockBytes(std::uint8_t spectrumMode);
int SpectrumChannels(std::uint8_t spectrumMode);

std::vector<std::uint8_t> BuildStatusRecord(const StatusRecordFields& fields);
std::vector<std::uint8_t> BuildDepthRecord(const DepthRecordFields& fields);
// The block is cut or padded with zeros to the size the mode byte announces.
std::vector<std::uint8_t> BuildSpectrumRecord(const SpectrumRecordFields& fields);
// A record of `length` bytes (sum included) that fits no decoder.
std::vector<std::uint8_t> BuildForeignRecord(std::size_t length);

// Spectrum block: head (count time, total, temperature, scale code) and the
// channels, 250 from byte 12 (mode 1) or 500 from byte 24 (mode 2). Channel
// values above 65535 are held at 65535.
std::vector<std::uint8_t> BuildSpectrumBlock(std::uint8_t spectrumMode, std::uint16_t countTimeMs,
                                             std::uint32_t totalCounts, std::uint8_t temperatureByte,
                                             const std::vector<std::uint32_t>& channelCounts);

std::vector<std::uint8_t> WrapFrame(std::uint8_t counter, const std::vector<std::uint8_t>& record);
