/*
 * Checks the texts and samples that go into a SEG-2 file: the acquisition date, the strings of the
 * file, the strings of one trace and the count rates of its channels. Inputs are built in memory,
 * as header keys, a depth record and a raw logger block with just the fields that matter filled
 * in. The date is compared whole, while the strings of a file or trace are searched for the
 * entries a test cares about, so other entries may change without failing it.
 */
#include <gtest/gtest.h>

#include "Seg2TestSupport.h"
#include "export/Seg2Layout.h"
#include "export/Seg2Texts.h"

using namespace seg2_test;

namespace {

// The text is searched for as Seg2String encodes it, so whatever that adds around the characters
// has to match too.
bool Holds(const std::string& strings, const std::string& text)
{
    return strings.find(Seg2String(text)) != std::string::npos;
}

DataRecord RecordAt(std::int32_t depthMm, std::uint16_t nGamma = 0)
{
    DataRecord record;
    record.depthMm = depthMm;
    record.nGamma = nGamma;
    return record;
}

// Lays the two-byte values out low byte first: a channel0 of 500 (0x01F4) puts F4 at offset 12 and
// 01 at offset 13. Bytes not set here stay zero.
Bytes Block(std::uint16_t countTimeMs, std::uint8_t scaleCode, std::uint16_t channel0,
            std::uint8_t temperatureRaw = 0)
{
    Bytes block(kSmallBlockBytes, 0);
    block[0] = static_cast<std::uint8_t>(countTimeMs);
    block[1] = static_cast<std::uint8_t>(countTimeMs >> 8);
    block[6] = temperatureRaw;
    block[8] = scaleCode;
    block[12] = static_cast<std::uint8_t>(channel0);
    block[13] = static_cast<std::uint8_t>(channel0 >> 8);
    return block;
}

} // namespace

TEST(Seg2Texts, TheHeaderDateIsWrittenAsDayMonthYearWhenItReadsAsADate)
{
    // A date is rewritten if it has a day, a full or three-letter month name in either case and a
    // four-digit year, and if that day exists: 2024 is a leap year, 2025 is not. Otherwise the
    // text comes back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"14 December 2026", "14/DEC/2026"}, // as the header writer puts it
        {"05 March 2026", "05/MAR/2026"},
        {"5 march 2026", "05/MAR/2026"},
        {"  14  Sep  2026 ", "14/SEP/2026"},
        {"29 February 2024", "29/FEB/2024"},
        {"29 February 2025", "29 February 2025"}, // no such day: the text stays whole
        {"32 January 2026", "32 January 2026"},
        {"14 Decembre 2026", "14 Decembre 2026"},
        {"14 December 26", "14 December 26"},
        {"December 14 2026", "December 14 2026"},
        {"14 December 2026 10:30", "14 December 2026 10:30"},
        {"14/12/2026", "14/12/2026"},
        {"", ""},
    };
    for (auto [date, expected] : cases) {
        EXPECT_EQ(Seg2AcquisitionDate(date), expected) << date;
    }
}

TEST(Seg2Texts, OnlyDepthRunsNameTheirLineSeparation)
{
    // Stacking (22) names the separation like the depth modes 11 and 12, although the receiver
    // test below expects no half-step shift for it.
    const std::pair<int, bool> cases[] = {{10, false}, {11, true},  {12, true},
                                          {22, true},  {13, false}, {0, false}};
    for (auto [recMode, named] : cases) {
        Seg2HeaderKeys keys;
        keys.RecMode = recMode;
        keys.step = 25;
        EXPECT_EQ(Holds(Seg2FileStrings(keys, 255, "run"), "SPR_LINE_SEPARATION 25"), named) << recMode;
    }
}

TEST(Seg2Texts, CompanyAndTitleAreCutToTheirRoom)
{
    Seg2HeaderKeys keys;
    // The 27 characters come out as the first 15, and the 40 of the title as 32. The unit must
    // still follow the cut title in the same note.
    keys.Company = "Marvel Drilling Company Ltd";
    const std::string strings = Seg2FileStrings(keys, 510, std::string(40, 'T'));
    EXPECT_TRUE(Holds(strings, "COMPANY Marvel Drilling"));
    EXPECT_TRUE(Holds(strings, "NOTE LOG_TITLE:" + std::string(32, 'T') + " LOG_UNIT: keV"));
    EXPECT_TRUE(Holds(strings, "SPR_SAMPLES_PER_SCAN 510"));
}

TEST(Seg2Texts, TheReceiverSitsAtTheGammaPointShiftedHalfAStepInDepthRuns)
{
    struct Case
    {
        int recMode;
        std::int32_t depthMm;
        const char* location;
        const char* logType;
    };
    // The offset of 15 and the step of 10 are centimetres, the depth millimetres and the result
    // metres, right-aligned in eight characters. Mode 12 takes half a step off: 100 - 0.15 - 0.05
    // = 99.80. Modes 10, 13 and 22 apply the offset alone: 14425 mm - 150 mm gives 14.275.
    const Case cases[] = {
        {11, 100000, "   99.90", "NOTE LOG_TYPE: UP"}, // 100 - 0.15 + 0.05
        {12, 100000, "   99.80", "NOTE LOG_TYPE: DOWN"},
        {10, 100000, "   99.85", "NOTE LOG_TYPE: TIME"},
        {22, 100000, "   99.85", "NOTE LOG_TYPE: STACKING"},
        {13, -2500, "   -2.65", "NOTE LOG_TYPE:"},
        // Between centimetres: the millimetre, as the LAS file writes it.
        {10, 1234567, "1234.417", "NOTE LOG_TYPE: TIME"},
        {10, 14425, "  14.275", "NOTE LOG_TYPE: TIME"},
        {10, 14475, "  14.325", "NOTE LOG_TYPE: TIME"},
        {11, 21199, "  21.099", "NOTE LOG_TYPE: UP"},
    };
    for (const Case& c : cases) {
        Seg2HeaderKeys keys;
        keys.RecMode = c.recMode;
        keys.OffsetGamma = 15;
        keys.step = 10;
        const std::string strings = Seg2TraceStrings(keys, RecordAt(c.depthMm), Block(1000, 0, 0));
        EXPECT_TRUE(Holds(strings, std::string("RECEIVER_LOCATION 0 0 ") + c.location)) << c.recMode;
        EXPECT_TRUE(Holds(strings, c.logType)) << c.recMode;
    }
}

TEST(Seg2Texts, TemperatureAndNGammaFollowTheSondeScale)
{
    struct Case
    {
        int highTemp;
        std::uint8_t raw;
        std::uint16_t nGamma;
        const char* temperature;
        const char* ngamma;
    };
    // Raw 50 is 50 / 2 = 25.00 on the half-degree scale and 50 / 4 = 12.50 on the other. The gamma
    // count is padded to eight characters, which 65535.00, the largest 16-bit count, fills
    // exactly.
    const Case cases[] = {
        {1, 50, 321, "TEMPERATURE 25.00", "NGAMMA   321.00"},
        {0, 50, 0, "TEMPERATURE 12.50", "NGAMMA     0.00"},
        {2, 255, 65535, "TEMPERATURE 63.75", "NGAMMA 65535.00"}, // only 1 means half degrees
    };
    for (const Case& c : cases) {
        Seg2HeaderKeys keys;
        keys.HighTemp = c.highTemp;
        const std::string strings = Seg2TraceStrings(keys, RecordAt(0, c.nGamma), Block(1000, 0, 0, c.raw));
        EXPECT_TRUE(Holds(strings, c.temperature)) << c.temperature;
        EXPECT_TRUE(Holds(strings, c.ngamma)) << c.ngamma;
    }
}

TEST(Seg2Texts, ChannelsBecomeCountRatesUndoingTheScaleCode)
{
    struct Case
    {
        std::uint16_t countTimeMs;
        std::uint8_t scaleCode;
        std::uint16_t channel;
        float rate;
    };
    // The rate is counts * 1000 / milliseconds / scale factor: 500 counts in 1000 ms at x50 give
    // 10 per second.
    const Case cases[] = {
        {1000, 2, 500, 10.0f},                           // x50
        {1000, 1, 500, 50.0f},                           // x10
        {1000, 3, 500, 5.0f},                            // x100
        {1000, 7, 500, 500.0f},                          // a code above 3 counts as 0
        {0, 0, 3, 3000.0f},                              // no count time counts as 1 ms
        {3, 3, 1, static_cast<float>(1000.0 / 3 / 100)}, // worked in double, stored as float
        {1000, 0, 65535, 65535.0f},
    };
    // The vector is reused over the cases, so Seg2Samples has to replace its contents; appending
    // would break the size check from the second case on.
    std::vector<float> samples;
    for (const Case& c : cases) {
        Seg2Samples(Block(c.countTimeMs, c.scaleCode, c.channel), samples);
        ASSERT_EQ(samples.size(), 255u);
        // The block's first channel lands in sample 5. The comparison is exact, so the order and
        // precision of the divisions matter in the 3 ms case.
        EXPECT_EQ(samples[5], c.rate)
            << c.channel << " in " << c.countTimeMs << " ms, code " << int(c.scaleCode);
    }
}
