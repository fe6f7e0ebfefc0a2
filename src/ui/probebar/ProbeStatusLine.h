#pragma once
#include <cstdint>
#include <string>

// The probe-control bar's one-line link status: a text and how loud it is.
enum class StatusLevel
{
    Plain,
    Information,
    Warning,
    Error
};

struct StatusLine
{
    std::string text;
    StatusLevel level = StatusLevel::Plain;
};

// The line for the frame status bits. An error bit wins over data-valid: a
// frame that says "valid" and "checksum error" at once is not OK.
StatusLine StatusLineForBits(std::uint8_t bits, bool overrun);

// What overrides the bits' text, strongest last.
struct StatusOverrides
{
    bool overrun = false;
    bool hardwareDetected = true;
    bool wrongDirection = false;
    bool waitLastDepth = false;
    double waitDepth = 0.0;
};
StatusLine ApplyStatusOverrides(StatusLine line, const StatusOverrides& overrides);

struct StatusColours
{
    std::uint32_t text = 0;
    std::uint32_t background = 0;
};
StatusColours ColoursForLevel(StatusLevel level, std::uint32_t defaultBackground);
