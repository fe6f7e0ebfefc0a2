#include "link/LoggerCommands.h"

#include <span>

#include "platform/ByteLayout.h"
#include "stream/Checksums.h"

namespace {

std::uint8_t LowByte(std::int32_t value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}

using le::PutI32;
using le::PutU16;

template <std::size_t N> std::array<std::uint8_t, N> Closed(std::array<std::uint8_t, N> command)
{
    SetCommandChecksum(command);
    return command;
}

} // namespace

std::uint8_t CommandBaseByte(const AcquisitionParams& params)
{
    const std::int32_t base = (params.cableType << 4) + (params.pulleyDir != 0 ? 0x20 : 0);
    return LowByte(base);
}

void UpdateEncoderScale(AcquisitionParams& params)
{
    params.encoderScale = EncoderScaleFor(params.pulsResolution, params.pulleysCircumference);
    params.echoWord = kEchoWord;
    params.countsPerCm = CountsPerCmFor(params.encoderScale);
}

Cmd0 BuildCmd0(const AcquisitionParams& params)
{
    return Closed(Cmd0{0x00, CommandBaseByte(params), 0});
}

Cmd1 BuildCmd1(const AcquisitionParams& params, const SondeTable& sondes, std::uint16_t maxCountsPerCm)
{
    Cmd1 c{};
    c[0] = 0x01;
    c[1] = CommandBaseByte(params);
    PutU16(c, 2, kEchoWord);
    const std::int32_t scale =
        EncoderScaleHalved(params, maxCountsPerCm) ? params.encoderScale / 2 : params.encoderScale;
    PutU16(c, 4, static_cast<std::uint16_t>(scale));
    c[6] = LowByte(sondes.voltage);
    return Closed(c);
}

Cmd2 BuildCmd2(const AcquisitionParams& params)
{
    Cmd2 c{};
    c[0] = 0x02;
    PutI32(c, 1, CounterForDepth(params.setDepth, params.countsPerCm));
    return Closed(c);
}

Cmd3 BuildCmd3(const AcquisitionParams& params)
{
    return Closed(Cmd3{0x03, LowByte(params.upGain), LowByte(params.downholeDrive), 0});
}

Cmd8 BuildCmd8(const AcquisitionParams& params, const SondeTable& sondes, std::uint8_t ehtValue,
               std::uint16_t maxCountsPerCm)
{
    Cmd8 c{};
    c[0] = 0x08;
    const std::uint8_t base = CommandBaseByte(params);
    std::uint16_t interval = 0;
    switch (params.recordingMode) {
    case RecModeUp:
    case RecModeDown:
        c[1] = static_cast<std::uint8_t>(base + params.recordingMode);
        interval = params.depthInterval;
        if (EncoderScaleHalved(params, maxCountsPerCm))
            interval = static_cast<std::uint16_t>(interval * 2);
        break;
    case RecModeStacking:
        c[1] = static_cast<std::uint8_t>(base + RecModeTime);
        interval = kStackingIntervalMs;
        break;
    default:
        // Any other mode is sent as the time mode, the one the logger runs
        // safely whatever the wheel.
        c[1] = static_cast<std::uint8_t>(base + RecModeTime);
        interval = params.timeInterval;
        break;
    }
    PutU16(c, 2, interval);
    c[4] = LowByte(sondes.voltage);
    c[5] = LowByte(params.upGain);
    c[6] = LowByte(params.downholeDrive);
    c[10] = ehtValue;
    c[11] = 0x14;
    c[12] = LowByte(params.upholeDrive);
    c[13] = LowByte(params.traceLength & 3);
    return Closed(c);
}

Cmd9 BuildCmd9(std::uint8_t ehtValue)
{
    return Closed(Cmd9{0x09, 0, 0, 0, ehtValue, 0});
}

Cmd10 BuildCmd10(const AcquisitionParams& params)
{
    return Closed(Cmd10{0x0A, 0x14, LowByte(params.upholeDrive), LowByte(params.traceLength & 3), 0});
}
