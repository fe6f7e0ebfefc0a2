/*
 * Compares fields the logger read back with the bytes of the sent command, taking 16-bit values as
 * little-endian.
 */
#include "stream/CommandEchoes.h"

#include "platform/ByteLayout.h"

namespace {

constexpr std::size_t kEncoderLength = 8;
constexpr std::size_t kAcquisitionLength = 15;

} // namespace

bool EncoderEchoMatches(std::span<const std::uint8_t> sent, const LoggerReadback& readback)
{
    // The exact length is tested first because the fixed offsets below index the span directly; a
    // command of another length counts as no match.
    if (sent.size() != kEncoderLength) {
        return false;
    }
    return readback.echoWordReadback == le::U16(sent, 2) && readback.echoScaleReadback == le::U16(sent, 4) &&
           readback.voltageReadback == sent[6];
}

bool AcquisitionEchoMatches(std::span<const std::uint8_t> sent, const LoggerReadback& readback)
{
    if (sent.size() != kAcquisitionLength) {
        return false;
    }
    return readback.voltageReadback == sent[4] && readback.downDriveReadback == sent[6] &&
           readback.upGainReadback == sent[5] && readback.intervalReadback == le::U16(sent, 2);
}
