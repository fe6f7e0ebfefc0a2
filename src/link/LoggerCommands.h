#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "app/AcquisitionBlocks.h"
#include "app/BlocksLock.h"

// The logger commands: a builder for each, and the table that the senders and
// the echo checks find them in by their code. Each builder returns the whole
// command with its 8-bit sum in the last byte. They read only the blocks they
// are given, so the caller decides which lock guards them.

using Cmd0 = std::array<std::uint8_t, 3>;
using Cmd1 = std::array<std::uint8_t, 8>;
using Cmd2 = std::array<std::uint8_t, 6>;
using Cmd3 = std::array<std::uint8_t, 4>;
using Cmd8 = std::array<std::uint8_t, 15>;
using Cmd9 = std::array<std::uint8_t, 6>;
using Cmd10 = std::array<std::uint8_t, 5>;

// Echo word that command 0x01 carries and the logger reports back.
constexpr std::uint16_t kEchoWord = 1500;
// Stacking runs are sent as the time mode with this fixed interval, in ms.
constexpr std::uint16_t kStackingIntervalMs = 1000;

// Cable type in bits 4 and up, plus 0x20 when the wheel turns the other way.
std::uint8_t CommandBaseByte(const AcquisitionParams& params);

// Works out encoderScale, echoWord and countsPerCm from the wheel settings,
// as command 0x01 sends them.
void UpdateEncoderScale(AcquisitionParams& params);

Cmd0 BuildCmd0(const AcquisitionParams& params);
// Call UpdateEncoderScale first: the scale is taken as it stands.
Cmd1 BuildCmd1(const AcquisitionParams& params, const SondeTable& sondes, std::uint16_t maxCountsPerCm);
Cmd2 BuildCmd2(const AcquisitionParams& params);
Cmd3 BuildCmd3(const AcquisitionParams& params);
// ehtValue is the high-voltage value to send: the tracked one under automatic
// temperature compensation, else the manual one.
Cmd8 BuildCmd8(const AcquisitionParams& params, const SondeTable& sondes, std::uint8_t ehtValue,
               std::uint16_t maxCountsPerCm);
Cmd9 BuildCmd9(std::uint8_t ehtValue);
Cmd10 BuildCmd10(const AcquisitionParams& params);

// What a command is built from: the sender takes the blocks through the
// accessors of the lock it holds while the command is built.
struct CommandInputs
{
    const AcquisitionParams& params;
    const SondeTable& sondes;
    // Command 0x08 sends the tracked high voltage under automatic temperature
    // compensation, else the manual one.
    bool autoTempOn = false;
    std::uint8_t manualEht = 0;
    std::uint16_t maxCountsPerCm = 0;
};

// One row of the table: everything the program knows of one command.
struct LoggerCommand
{
    using Prepare = void (*)(AcquisitionParams& params);
    using EchoCheck = bool (*)(std::span<const std::uint8_t> sent, const LoggerReadback& readback);

    std::uint8_t code;
    std::size_t length;
    // Works out settings that the command carries before it is built (null:
    // nothing to work out).
    Prepare prepare;
    // Writes the whole command, `length` bytes, into `out`.
    void (*build)(const CommandInputs& inputs, std::span<std::uint8_t> out);
    // Where theApp keeps the last command of this kind built; the span must
    // not outlive the lock.
    std::span<std::uint8_t> (*lastBuilt)(const BlocksLock& lock);
    // True when the logger's read-back echoes the command as sent (null: the
    // status frames do not echo it).
    EchoCheck echoMatches;
};

std::span<const LoggerCommand> LoggerCommandTable();
// The row of a code; null for a code the logger does not know.
const LoggerCommand* FindLoggerCommand(std::uint8_t code);

// True when the read-back echoes `sent`, a command of this code; true for a
// command that is not echoed.
bool CommandEchoMatches(std::uint8_t code, std::span<const std::uint8_t> sent,
                        const LoggerReadback& readback);

// A code that no row holds can only come from our own code, and the logger
// would never get that command: debug builds stop there, naming the code and
// the caller; release builds drop the command.
#ifdef NDEBUG
inline void UnknownLoggerCommand(std::uint8_t, const char* = nullptr) {}
#else
[[noreturn]] void UnknownLoggerCommand(std::uint8_t code, const char* caller = __builtin_FUNCTION());
#endif
