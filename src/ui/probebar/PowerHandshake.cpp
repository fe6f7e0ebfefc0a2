/*
 * Reads the logger's answer to a command: its mode, whether its settings echo command 8, which
 * ones differ, and how many frames have been decoded.
 */
#include "ui/probebar/PowerHandshake.h"

#include <cstdio>

namespace {

std::uint16_t SentInterval(const Cmd8& sent)
{
    // Low byte first: 0x2C in sent[2] and 0x01 in sent[3] give 0x012C, or 300.
    return static_cast<std::uint16_t>(sent[2] | (sent[3] << 8));
}

std::string Line(const char* format, int sentValue, int readBack)
{
    char text[160];
    std::snprintf(text, sizeof text, format, sentValue, readBack);
    return text;
}

} // namespace

int LoggerMode(const LoggerReadback& readback)
{
    // The mode is the low four bits, so a status of 0x53 gives 3.
    return readback.status & 0x0F;
}

bool EchoMatchesCmd8(const Cmd8& sent, const LoggerReadback& readback)
{
    return CommandEchoMatches(0x08, sent, readback);
}

std::string OrderRefusedMessage(const Cmd8& sent, const LoggerReadback& readback)
{
    // One line is added per setting that differs; if none does, only this heading is returned.
    std::string message = "Order refused !!!\n";
    if (readback.voltageReadback != sent[4]) {
        message += Line("Voltage setting -> send %dV ReadBack %dV \n", sent[4], readback.voltageReadback);
    }
    if (readback.downDriveReadback != sent[6]) {
        message += Line("Downhole Communication Data Drive -> send %d ReadBack %d \n", sent[6],
                        readback.downDriveReadback);
    }
    if (readback.upGainReadback != sent[5]) {
        message += Line("Uphole Receiver Gain -> send %d ReadBack %d \n", sent[5], readback.upGainReadback);
    }
    if (readback.intervalReadback != SentInterval(sent)) {
        message += Line("Time Depth Interval -> send %d ReadBack %d \n", SentInterval(sent),
                        readback.intervalReadback);
    }
    return message;
}

std::uint32_t FramesDecoded(const LoggerReadback& readback)
{
    // Callers only test whether the sum has changed, so unsigned wraparound does no harm.
    return readback.statusFrameSeq + readback.dataFrameSeq;
}
