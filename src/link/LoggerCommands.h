#pragma once
#include <array>
#include <cstdint>

#include "app/AcquisitionBlocks.h"

// Builders of the seven logger commands. Each returns the whole command with
// its 8-bit sum in the last byte. They read only the blocks they are given, so
// the caller decides which lock guards them.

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
