/*
 * Turns the link's frame status bits into one line of text with a level, and the level into a pair
 * of colours. StatusLineForBits picks the text from the bits, ApplyStatusOverrides may then
 * replace it with a stronger condition, and ColoursForLevel is asked last, with the level that
 * stands after both. Nothing is kept between calls.
 */
#include "ui/probebar/ProbeStatusLine.h"

#include <array>

#include "app/ZEV.h"
#include "platform/DrawingHelpers.h"
#include "settings/NumberText.h"

namespace {

constexpr std::uint8_t kDataValid = 0x01;
// Bits that mean the frame or the logger has failed.
constexpr std::uint8_t kErrorBits = 0x02 | 0x04 | 0x08 | 0x40 | 0x80;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

struct BitText
{
    std::uint8_t bit;
    const char* text;
    StatusLevel level;
};

// In the order they are applied: the last set bit in this list stands.
constexpr std::array<BitText, 7> kBitTexts{{
    {0x20, "Setting adjustment in progress ... wait", StatusLevel::Information},
    {0x10, "Parameter adjustment in progress ... wait", StatusLevel::Information},
    {0x08, "CheckSum Error", StatusLevel::Error},
    {0x40, "Frame error", StatusLevel::Error},
    {0x80, "Frame error", StatusLevel::Error},
    {0x04, "Int resp", StatusLevel::Error},
    {0x02, "No response", StatusLevel::Error},
}};

} // namespace

StatusLine StatusLineForBits(std::uint8_t bits, bool overrun)
{
    StatusLine line{" ", StatusLevel::Plain};
    if (bits == 0) {
        return line;
    }
    // 0x01 alone gives "Status OK", and so does 0x21, as the adjustment bits 0x10 and 0x20 are not
    // in kErrorBits. 0x09 also carries an error bit, so it goes on to the table and reads
    // "CheckSum Error".
    if ((bits & kDataValid) != 0 && !overrun && (bits & kErrorBits) == 0) {
        return {"Status OK", StatusLevel::Information};
    }
    for (const BitText& entry : kBitTexts) {
        if ((bits & entry.bit) != 0) {
            line = {entry.text, entry.level};
        }
    }
    // Data-valid has no table entry: 0x01 with an overrun leaves the blank plain line, and the
    // OVERRUN text comes from ApplyStatusOverrides.
    return line;
}

StatusLine ApplyStatusOverrides(StatusLine line, const StatusOverrides& overrides)
{
    if (overrides.overrun) {
        line = {"OVERRUN", StatusLevel::Error};
    }
    if (!overrides.hardwareDetected) {
        line = {"No USB Hardware Detected : Replay Mode.", StatusLevel::Warning};
    }
    if (overrides.wrongDirection) {
        line = {g_msgBadWinchDirection, StatusLevel::Error};
    }
    if (overrides.waitLastDepth) {
        line = {std::string(g_msgWaitLastDepth) + FormatFixed(overrides.waitDepth, 1) + " m",
                StatusLevel::Error};
    }
    return line;
}

StatusColours ColoursForLevel(StatusLevel level, std::uint32_t defaultBackground)
{
    switch (level) {
    case StatusLevel::Information:
        return {kBlue, defaultBackground};
    case StatusLevel::Warning:
        return {kRed, defaultBackground};
    case StatusLevel::Error:
        return {kWhite, kRed};
    case StatusLevel::Plain:
    default:
        return {kBlack, defaultBackground};
    }
}
