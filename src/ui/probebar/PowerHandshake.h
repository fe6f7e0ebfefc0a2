#pragma once
#include <string>

#include "app/AcquisitionBlocks.h"
#include "link/LoggerCommands.h"

// Resends of command 0x08 before the logger is taken to refuse it.
constexpr int kPowerOnMaxRetries = 10;
// Resends of command 0x00: a first run, then a few more before giving up.
constexpr int kPowerOffFirstRetries = 20;
constexpr int kPowerOffMoreRetries = 4;

// The logger's mode: the low nibble of its status byte (0: not acquiring).
int LoggerMode(const LoggerReadback& readback);

// Frames of any kind decoded so far: moves on with every status, depth or
// spectrum frame, so the power sequences tell a frame newer than the one they
// saw without taking the news of it from any other reader.
std::uint32_t FramesDecoded(const LoggerReadback& readback);

// True when the logger echoes the voltage, drive, gain and interval of the
// command 0x08 last sent.
bool EchoMatchesCmd8(const Cmd8& sent, const LoggerReadback& readback);

// "Order refused !!!" with one line for each echoed value that differs.
std::string OrderRefusedMessage(const Cmd8& sent, const LoggerReadback& readback);
