/*
 * Lays out the bytes of the logger's frames. Each Build...Record function writes its fields in
 * wire order and closes them with a 16-bit sum, and WrapFrame then adds the start bytes, counter,
 * length and end byte. A spectrum record also carries a block made beforehand by
 * BuildSpectrumBlock, and both calls need the same spectrum mode for the sizes to agree. Nothing
 * is kept between calls.
 */
#include "LoggerFrames.h"

#include <algorithm>

#include "ByteWriter.h"

namespace {

// Must be the last write to a record: the sum is taken before it is appended, so it covers all the
// bytes ahead of it but not itself.
void AppendSum(std::vector<std::uint8_t>& record)
{
    const unsigned sum = Sum16(record.data(), record.size());
    ByteWriter(record).U16(sum);
}

} // namespace

// The sizes follow from the block layout: 12 head bytes and 250 channels of 2 bytes make 512, and
// 24 with 500 channels make 1024.
std::size_t SpectrumBlockBytes(std::uint8_t spectrumMode)
{
    if (spectrumMode == 1) {
        return 512;
    }
    if (spectrumMode == 2) {
        return 1024;
    }
    return 0;
}

int SpectrumChannels(std::uint8_t spectrumMode)
{
    if (spectrumMode == 1) {
        return 250;
    }
    if (spectrumMode == 2) {
        return 500;
    }
    return 0;
}

std::vector<std::uint8_t> BuildStatusRecord(const StatusRecordFields& f)
{
    std::vector<std::uint8_t> record;
    ByteWriter w(record);
    w.U8(f.status);
    w.U16(f.echoWord);
    w.U16(f.echoScale);
    w.U8(f.voltageSetting);
    w.U8(f.upGain);
    w.U8(f.downholeDrive);
    w.U16(f.interval);
    w.I32(f.depthCounter);
    w.I16(f.speedCount);
    w.U8(f.sondeVolts);
    w.U8(f.sondeMilliamps);
    AppendSum(record);
    return record;
}

std::vector<std::uint8_t> BuildDepthRecord(const DepthRecordFields& f)
{
    std::vector<std::uint8_t> record;
    ByteWriter w(record);
    w.U8(f.status);
    w.U8(f.upGain);
    w.U8(f.downholeDrive);
    w.U16(f.interval);
    w.I32(f.depthCounter);
    w.I16(f.speedCount);
    w.U8(f.sondeVolts);
    w.U8(f.sondeMilliamps);
    w.U8(f.frameStatus);
    AppendSum(record);
    return record;
}

std::vector<std::uint8_t> BuildSpectrumRecord(const SpectrumRecordFields& f)
{
    const std::size_t blockBytes = SpectrumBlockBytes(f.spectrumMode);
    std::vector<std::uint8_t> record;
    record.reserve(spectrumHeadSize + blockBytes + spectrumTrailerSize);
    ByteWriter w(record);
    w.U8(f.status);
    w.U8(f.upGain);
    w.U8(f.downholeDrive);
    w.U16(f.intervalOrSteps);
    w.I32(f.depthCounter);
    w.I16(f.speedCount);
    w.U8(f.sondeVolts);
    w.U8(f.sondeMilliamps);
    w.U16(f.nGamma);
    w.Zeros(3);
    w.U8(f.highVoltage);
    w.U8(f.divisorByte);
    w.U8(f.upholeDrive);
    w.U8(f.spectrumMode);
    // A block that is too long is cut and a short one is filled with zeros, so the record length
    // depends on the mode alone.
    const std::size_t copied = std::min(blockBytes, f.block.size());
    record.insert(record.end(), f.block.begin(), f.block.begin() + static_cast<std::ptrdiff_t>(copied));
    w.Zeros(blockBytes - copied);
    w.Zeros(2);
    w.U8(f.frameStatus);
    AppendSum(record);
    return record;
}

std::vector<std::uint8_t> BuildForeignRecord(std::size_t length)
{
    std::vector<std::uint8_t> record;
    if (length < 2) {
        return record;
    }
    // Stops two bytes early to leave room for the sum: a length of 30 gets 28 filler bytes.
    for (std::size_t i = 0; i + 2 < length; ++i) {
        record.push_back(static_cast<std::uint8_t>(0x30 + i % 64));
    }
    AppendSum(record);
    return record;
}

std::vector<std::uint8_t> BuildSpectrumBlock(std::uint8_t spectrumMode, std::uint16_t countTimeMs,
                                             std::uint32_t totalCounts, std::uint8_t temperatureByte,
                                             const std::vector<std::uint32_t>& channelCounts)
{
    const std::size_t blockBytes = SpectrumBlockBytes(spectrumMode);
    std::vector<std::uint8_t> block;
    if (blockBytes == 0) {
        return block;
    }
    const std::size_t headBytes = spectrumMode == 1 ? 12 : 24;
    const std::size_t channels = static_cast<std::size_t>(SpectrumChannels(spectrumMode));
    block.reserve(blockBytes);
    ByteWriter w(block);
    w.U16(countTimeMs);
    w.U32(totalCounts);
    w.U8(temperatureByte);
    w.U8(0);
    w.U8(0); // count scale code 0: channels hold plain counts
    // Nine bytes are written by now, so mode 1 gets 3 zeros and mode 2 gets 15.
    w.Zeros(headBytes - block.size());
    for (std::size_t i = 0; i < channels; ++i) {
        const std::uint32_t value = i < channelCounts.size() ? channelCounts[i] : 0;
        // A count above 65535 stays at that limit instead of wrapping round to a small number.
        w.U16(std::min<std::uint32_t>(value, 0xFFFFu));
    }
    return block;
}

std::vector<std::uint8_t> WrapFrame(std::uint8_t counter, const std::vector<std::uint8_t>& record)
{
    std::vector<std::uint8_t> frame;
    frame.reserve(envelopeHeaderSize + record.size() + 1);
    ByteWriter w(frame);
    w.U8(0x55);
    w.U8(0xAA);
    w.U8(0x5A);
    w.U8(0xA5);
    w.U8(counter);
    // The length covers the whole frame: a 20-byte status record gives 7 + 20 + 1 = 28.
    w.U16(static_cast<unsigned>(envelopeHeaderSize + record.size() + 1));
    frame.insert(frame.end(), record.begin(), record.end());
    w.U8(0x99);
    return frame;
}
