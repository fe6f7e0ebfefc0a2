/*
 * Builds the logger's commands from the settings and describes each in one table row. The builders
 * fill fixed-size arrays and close them with a checksum; small adapters give them one common
 * signature, so that a row can hold its builder as a plain function pointer. A sender finds the
 * row by code, runs its prepare step if there is one, then has the command built into the buffer
 * the row names. The echo check uses the same table, so a new command needs an adapter, a buffer
 * in SentCommands and a row.
 */
#include "link/LoggerCommands.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>

#include "app/ZEV.h"
#include "platform/ByteLayout.h"
#include "stream/Checksums.h"
#include "stream/CommandEchoes.h"

namespace {

std::uint8_t LowByte(std::int32_t value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}

using le::PutI32;
using le::PutU16;

// Works on its own copy and fills the last byte, so builders leave that byte 0 and must set all
// others first.
template <std::size_t N> std::array<std::uint8_t, N> Closed(std::array<std::uint8_t, N> command)
{
    SetCommandChecksum(command);
    return command;
}

} // namespace

std::uint8_t CommandBaseByte(const AcquisitionParams& params)
{
    // Cable type 1 gives 0x10, or 0x30 with a nonzero pulleyDir.
    const std::int32_t base = (params.cableType << 4) + (params.pulleyDir != 0 ? 0x20 : 0);
    return LowByte(base);
}

void UpdateEncoderScale(AcquisitionParams& params)
{
    params.encoderScale = EncoderScaleFor(params.pulsResolution, params.pulleysCircumference);
    params.echoWord = kEchoWord;
    // Comes after encoderScale, from which it is derived.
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
    // Integer division drops the remainder: a scale of 3001 is sent as 1500 when halved. The
    // stored encoderScale keeps its full value, and BuildCmd8 makes up for the halving in the
    // interval.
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
    // Uses countsPerCm as it stands. The row for 0x02 has no prepare step, so the value must
    // already fit the current wheel settings.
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
    // Starts at zero, so bytes 7 to 9, which are not set below, go out as 0.
    Cmd8 c{};
    c[0] = 0x08;
    const std::uint8_t base = CommandBaseByte(params);
    std::uint16_t interval = 0;
    switch (params.recordingMode) {
    case RecModeUp:
    case RecModeDown:
        c[1] = static_cast<std::uint8_t>(base + params.recordingMode);
        interval = params.depthInterval;
        // Must decide as BuildCmd1 does, so both need the same maxCountsPerCm. With the scale
        // halved, a depth interval of 10 goes out as 20; the doubled value has to fit 16 bits.
        if (EncoderScaleHalved(params, maxCountsPerCm)) {
            interval = static_cast<std::uint16_t>(interval * 2);
        }
        break;
    case RecModeStacking:
        // Stacking shares the time mode's code and differs only in its interval, which ignores the
        // timeInterval setting.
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
    // Bytes 10 to 13 repeat what commands 0x09 and 0x0A carry, as bytes 5 and 6 repeat command
    // 0x03; a change to one layout or value concerns the other too.
    c[10] = ehtValue;
    c[11] = 0x14;
    c[12] = LowByte(params.upholeDrive);
    // Only the two low bits are sent: a traceLength of 5 goes out as 1.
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

// --- the table ---

namespace {

Cmd0 Stop(const CommandInputs& in)
{
    return BuildCmd0(in.params);
}
Cmd1 Encoder(const CommandInputs& in)
{
    return BuildCmd1(in.params, in.sondes, in.maxCountsPerCm);
}
Cmd2 DepthPreset(const CommandInputs& in)
{
    return BuildCmd2(in.params);
}
Cmd3 GainAndDrive(const CommandInputs& in)
{
    return BuildCmd3(in.params);
}
Cmd8 Acquisition(const CommandInputs& in)
{
    // Chooses between the tracked and the manual value here, while command 0x09 below sends the
    // tracked one in either case.
    return BuildCmd8(in.params, in.sondes, in.autoTempOn ? in.params.ehtValue : in.manualEht,
                     in.maxCountsPerCm);
}
Cmd9 HighVoltage(const CommandInputs& in)
{
    return BuildCmd9(in.params.ehtValue);
}
Cmd10 UpholeDrive(const CommandInputs& in)
{
    return BuildCmd10(in.params);
}

// A shorter out would cut the command, checksum included. The table avoids this because Row
// requires equal lengths for builder and buffer.
template <auto Builder> void Fill(const CommandInputs& inputs, std::span<std::uint8_t> out)
{
    const auto bytes = Builder(inputs);
    std::copy_n(bytes.begin(), std::min(bytes.size(), out.size()), out.begin());
}

// The lock parameter makes the caller show that it holds the lock on the blocks. The span refers
// to the stored array itself, so writing through it changes the kept command.
template <auto Buffer> std::span<std::uint8_t> LastBuilt(const BlocksLock& lock)
{
    return theApp.LastSent(lock).*Buffer;
}

// The length comes from the builder, and the buffer that keeps the command
// must have the same: a row that disagrees does not compile.
template <std::uint8_t Code, auto Builder, auto Buffer>
constexpr LoggerCommand Row(LoggerCommand::Prepare prepare = nullptr,
                            LoggerCommand::EchoCheck echoMatches = nullptr)
{
    using Bytes = std::invoke_result_t<decltype(Builder), const CommandInputs&>;
    using Kept = std::remove_reference_t<decltype(std::declval<SentCommands&>().*Buffer)>;
    static_assert(std::tuple_size_v<Bytes> == std::tuple_size_v<Kept>, "builder and buffer differ in length");
    return {Code, std::tuple_size_v<Bytes>, prepare, &Fill<Builder>, &LastBuilt<Buffer>, echoMatches};
}

// Built at compile time and kept for the whole run, so row pointers stay valid. Only 0x01 has a
// prepare step, and only 0x01 and 0x08 are checked for an echo.
constexpr std::array kCommands{
    Row<0x00, Stop, &SentCommands::pCmd0Buffer>(),
    Row<0x01, Encoder, &SentCommands::pCmd1Buffer>(UpdateEncoderScale, EncoderEchoMatches),
    Row<0x02, DepthPreset, &SentCommands::pCmd2Buffer>(),
    Row<0x03, GainAndDrive, &SentCommands::pCmd3Buffer>(),
    Row<0x08, Acquisition, &SentCommands::pCmd8Buffer>(nullptr, AcquisitionEchoMatches),
    Row<0x09, HighVoltage, &SentCommands::pCmd9Buffer>(),
    Row<0x0A, UpholeDrive, &SentCommands::pCmd10Buffer>(),
};

} // namespace

std::span<const LoggerCommand> LoggerCommandTable()
{
    return kCommands;
}

// Codes without a row, such as 0x04, give null, so the result must be tested before use.
const LoggerCommand* FindLoggerCommand(std::uint8_t code)
{
    const auto row = std::ranges::find(kCommands, code, &LoggerCommand::code);
    return row == kCommands.end() ? nullptr : &*row;
}

bool CommandEchoMatches(std::uint8_t code, std::span<const std::uint8_t> sent, const LoggerReadback& readback)
{
    const LoggerCommand* command = FindLoggerCommand(code);
    if (command == nullptr) {
        UnknownLoggerCommand(code);
        return false;
    }
    // A row without an echo check counts as matched whatever the read-back holds.
    return command->echoMatches == nullptr || command->echoMatches(sent, readback);
}

#ifndef NDEBUG
// The default for caller is evaluated at the call site, so the message names the function that
// passed the code.
void UnknownLoggerCommand(std::uint8_t code, const char* caller)
{
    std::fprintf(stderr, "%s: unknown logger command 0x%02X\n", caller, code);
    // Flushed explicitly because abort need not write out buffered output.
    std::fflush(stderr);
    std::abort();
}
#endif
