#pragma once
#include <cstdint>
#include <span>

#include "app/AcquisitionBlocks.h"

// What the logger's status frames echo of the commands it took. Each check
// compares the read-back with the bytes of the command as it was sent, so a
// command rebuilt from changed settings cannot pass for the one the logger has.

// Command 0x01: the echo word, the encoder scale as sent and the sonde voltage.
bool EncoderEchoMatches(std::span<const std::uint8_t> sent, const LoggerReadback& readback);

// Command 0x08: the voltage, the downhole drive, the uplink gain and the
// interval.
bool AcquisitionEchoMatches(std::span<const std::uint8_t> sent, const LoggerReadback& readback);
