/*
 * Checks the arithmetic on spectrum blocks: moving channels by a polynomial, summing spectra into
 * scaled count rates, and writing a test pattern. A 512-byte block has its 250 channels from word
 * 6 on, a 1024-byte block its 500 channels from word 12 on, and the words before them form the
 * head. Blocks are built and read as little-endian 16-bit words. The stacking tests keep their
 * sums in a Stacker from one call to the next, so there the order of the calls and the flag for
 * the first spectrum matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "StreamFixture.h"
#include "platform/ByteLayout.h"
#include "stream/SpectrumProcessing.h"

namespace {

// The index counts 16-bit words, not bytes: word 6 is at bytes 12 and 13.
std::uint16_t Word(const Bytes& b, std::size_t w)
{
    return le::U16(b, 2 * w);
}

void SetWord(Bytes& b, std::size_t w, std::uint16_t v)
{
    le::PutU16(b, 2 * w, v);
}

Bytes VariedBlock(std::size_t bytes)
{
    Bytes b(bytes);
    SetWord(b, 0, 1000);
    le::PutU32(b, 2, 123456);
    b[6] = 0x33;
    // Neighbouring channels differ by 37, wrapped at 500, so a channel that moves by a few words
    // shows. Words 12, 13 and 14 hold 445, 482 and 19. No value is 0, which keeps them apart from
    // cleared words.
    for (std::size_t w = ChannelOffsetFor(bytes) / 2; w < bytes / 2; ++w) {
        SetWord(b, w, static_cast<std::uint16_t>(1 + (w * 37) % 500));
    }
    return b;
}

// --- linearisation ---

TEST(Rebin, IdentityPolynomialLeavesBothBlockSizesUnchanged)
{
    const std::array<double, 4> identity{0.0, 1.0, 0.0, 0.0};
    for (std::uint8_t mode : {1, 2}) {
        const Bytes original = VariedBlock(mode == 1 ? 512 : 1024);
        Bytes block = original;
        RebinBlock(mode, block, identity);
        EXPECT_EQ(block, original) << "mode " << int(mode);
    }
}

TEST(Rebin, ShiftMovesEachChannelWordUpAndKeepsTheHead)
{
    const Bytes original = VariedBlock(1024);
    Bytes block = original;
    // The coefficients run from the constant upwards, so this is E = 3 + i on word numbers. Word
    // 12 moves to 15 and nothing lands on 12 to 14. Word 511 is not compared below, because words
    // 508 to 511 all map to 511 or beyond.
    RebinBlock(2, block, {3.0, 1.0, 0.0, 0.0});
    EXPECT_TRUE(std::equal(original.begin(), original.begin() + 24, block.begin())) << "head kept";
    for (std::size_t w = 12; w < 15; ++w) {
        EXPECT_EQ(Word(block, w), 0) << "word " << w;
    }
    for (std::size_t w = 15; w < 511; ++w) {
        ASSERT_EQ(Word(block, w), Word(original, w - 3)) << "word " << w;
    }
}

TEST(Rebin, StretchFillsOneGapBinWithTheMeanAndClampsAtTheTop)
{
    // Mode 1 takes map[2j] / 2: with E = 2i each word j goes to bin 2j.
    Bytes block(512);
    for (std::size_t w = 6; w < 256; ++w) {
        SetWord(block, w, static_cast<std::uint16_t>(100 + w));
    }
    const Bytes original = block;
    // For word 6 the map gives 24 at index 12, and half of that is bin 12. Word 7 goes to bin 14,
    // and bin 13 between them gets the mean of 106 and 107, which integer division makes 106. At
    // the top, word 127 goes to bin 254 and word 128 would go to 256, one past the block.
    RebinBlock(1, block, {0.0, 2.0, 0.0, 0.0});
    for (std::size_t w = 6; w < 12; ++w) {
        EXPECT_EQ(Word(block, w), 0) << "no channel lands below bin 12";
    }
    EXPECT_EQ(Word(block, 12), Word(original, 6));
    EXPECT_EQ(Word(block, 13), (Word(original, 6) + Word(original, 7)) / 2);
    EXPECT_EQ(Word(block, 14), Word(original, 7));
    EXPECT_EQ(Word(block, 255), (Word(original, 127) + Word(original, 128)) / 2);
}

// Mode 1 belongs to 512 bytes and mode 2 to 1024. A mismatch, or a mode such as 3, must change
// nothing, since the channels would be sought in the wrong place.
TEST(Rebin, BlockOfAnotherLengthThanTheModeSaysIsLeftAlone)
{
    const std::array<double, 4> shift{3.0, 1.0, 0.0, 0.0};
    Bytes small = VariedBlock(512);
    const Bytes smallOriginal = small;
    RebinBlock(2, small, shift);
    EXPECT_EQ(small, smallOriginal);
    Bytes large = VariedBlock(1024);
    const Bytes largeOriginal = large;
    RebinBlock(1, large, shift);
    EXPECT_EQ(large, largeOriginal);
    RebinBlock(3, large, shift);
    EXPECT_EQ(large, largeOriginal);
}

TEST(Rebin, PolynomialWithoutAFiniteValueStaysInsideTheBlock)
{
    Bytes block = VariedBlock(1024);
    const Bytes original = block;
    // The NaN constant makes the whole polynomial NaN. Converting that to an integer is undefined
    // in C++, so it must not become a bin number unchecked. Which channel values result is left
    // open here; only the head and the length must hold.
    RebinBlock(2, block, {std::nan(""), 1e300, -1e300, 1e308});
    EXPECT_TRUE(std::equal(original.begin(), original.begin() + 24, block.begin()));
    EXPECT_EQ(block.size(), 1024u);
}

// --- stacking ---

Bytes StackInput(std::uint16_t countTime, std::uint32_t total, std::uint8_t temp,
                 std::initializer_list<std::pair<std::size_t, std::uint16_t>> channels, std::uint16_t rest)
{
    Bytes b(512);
    SetWord(b, 0, countTime);
    le::PutU32(b, 2, total);
    b[6] = temp;
    // A value other than 0, so that the output shows whether byte 7 is cleared or copied.
    b[7] = 0x77;
    for (std::size_t ch = 0; ch < 250; ++ch) {
        SetWord(b, 6 + ch, rest);
    }
    // These run after the general fill, so the listed channels replace the value of the rest.
    for (auto [ch, v] : channels) {
        SetWord(b, 6 + ch, v);
    }
    return b;
}

// Holds what must live on between spectra: the sums and the number of spectra. StackSpectrum
// changes both in place, so one Stacker stands for one run of calls.
struct Stacker
{
    std::vector<std::uint32_t> slots = std::vector<std::uint32_t>(2048, 0);
    std::uint16_t count = 0;
    Bytes out = Bytes(16384, 0);
    std::uint32_t Add(const Bytes& block, bool first)
    {
        return StackSpectrum(block, out, first, {slots, count});
    }
};

// Rates are sum times 1000 over the summed milliseconds. The first total gives 70000 * 1000 / 500
// = 140000; after the second spectrum it is 100000 * 1000 / 2000 = 50000. The temperature is not
// summed but taken from the latest spectrum.
TEST(Stacking, FirstSpectrumCountsOnceAndOutputIsExact)
{
    Stacker s;
    const Bytes a = StackInput(500, 70000, 0x41, {{0, 10}, {1, 0}, {249, 3}}, 1);
    EXPECT_EQ(s.Add(a, true), 140000u);
    EXPECT_EQ(s.count, 1);
    const Bytes expectedHead = {
        0xE8, 0x03,             // count time 1000 ms
        0xE0, 0x22, 0x02, 0x00, // rate 140000 written as a whole 32-bit total
        0x41, 0x00,             // temperature, byte 7 cleared
        0x03, 0x00,             // scale code 3 (x100)
        0x00, 0x00,             // unused word: its sum stays 0
    };
    EXPECT_EQ(Bytes(s.out.begin(), s.out.begin() + 12), expectedHead);
    EXPECT_EQ(Word(s.out, 6), 2000); // 10 counts in 0.5 s: 20 cps x 100
    EXPECT_EQ(Word(s.out, 7), 0);
    EXPECT_EQ(Word(s.out, 8), 200);
    EXPECT_EQ(Word(s.out, 255), 600);

    const Bytes b = StackInput(1500, 30000, 0x42, {{0, 20}}, 1);
    EXPECT_EQ(s.Add(b, false), 50000u);
    EXPECT_EQ(s.count, 2);
    EXPECT_EQ(le::U32(s.out, 2), 50000u);
    EXPECT_EQ(s.out[6], 0x42);
    EXPECT_EQ(Word(s.out, 6), 1500); // 30 counts in 2 s
    EXPECT_EQ(Word(s.out, 7), 50);   // 1 count in 2 s: 0.5 cps x 100
    EXPECT_EQ(Word(s.out, 8), 100);
    EXPECT_EQ(Word(s.out, 255), 200);
}

// Codes 3, 2, 1 and 0 stand for factors 100, 50, 10 and 1. A peak of 655 cps times 100 is 65500
// and fits; 656 would give 65600, so code 2 makes it 32800. The peak alone decides for all
// channels of the block.
TEST(Stacking, ScaleCodeIsTheLargestWhoseOutputsFitSixteenBits)
{
    struct Row
    {
        std::uint16_t countTime;
        std::uint16_t peak;
        std::uint16_t code;
        std::uint16_t peakOut;
    } rows[] = {
        {1000, 655, 3, 65500},  {1000, 656, 2, 32800}, {1000, 1310, 2, 65500}, {1000, 1311, 1, 13110},
        {1000, 6553, 1, 65530}, {1000, 6554, 0, 6554}, {100, 60000, 0, 65535}, // 600000 cps saturates
    };
    for (const auto& r : rows) {
        Stacker s;
        s.Add(StackInput(r.countTime, 1, 0, {{100, r.peak}}, 1), true);
        EXPECT_EQ(Word(s.out, 4), r.code) << r.peak;
        EXPECT_EQ(Word(s.out, 6 + 100), r.peakOut) << r.peak;
    }
}

TEST(Stacking, CodeFollowsTheSumsAsTheyGrow)
{
    Stacker s;
    s.Add(StackInput(1000, 1, 0, {{5, 600}}, 0), true);
    EXPECT_EQ(Word(s.out, 4), 3);
    // The sum is now 2600 counts in 2 seconds. At 1300 cps the factor 100 would give 130000, so
    // the factor drops to 50.
    s.Add(StackInput(1000, 1, 0, {{5, 2000}}, 0), false); // 1300 cps
    EXPECT_EQ(Word(s.out, 4), 2);
    EXPECT_EQ(Word(s.out, 6 + 5), 65000);
}

TEST(Stacking, RatesAreTheSumTimesThousandOverTheCountTime)
{
    // 49 one-second spectra of one count each: exactly 1 count per second.
    // Dividing 1000 by the count time first gives 0.99999... and loses it.
    Stacker s;
    std::uint32_t rate = 0;
    for (int i = 0; i < 49; ++i) {
        rate = s.Add(StackInput(1000, 1, 0, {}, 1), i == 0);
    }
    EXPECT_EQ(rate, 1u);
    EXPECT_EQ(le::U32(s.out, 2), 1u);
    EXPECT_EQ(Word(s.out, 4), 3);
    EXPECT_EQ(Word(s.out, 6), 100);
    EXPECT_EQ(Word(s.out, 255), 100);
}

TEST(Stacking, ZeroCountTimeGivesZeroRatesInsteadOfADivision)
{
    Stacker s;
    EXPECT_EQ(s.Add(StackInput(0, 5000, 0x10, {{0, 9}}, 4), true), 0u);
    EXPECT_EQ(le::U32(s.out, 2), 0u);
    for (std::size_t w = 5; w < 256; ++w) {
        ASSERT_EQ(Word(s.out, w), 0) << w;
    }
}

TEST(Stacking, FirstOfRunStartsTheSumsAgain)
{
    Stacker s;
    s.Add(StackInput(1000, 100, 0, {{0, 50}}, 1), true);
    s.Add(StackInput(1000, 100, 0, {{0, 50}}, 1), false);
    // Without the restart channel 0 would hold 107 counts in 3 seconds; with it, 7 counts in 1
    // second give 700 at factor 100.
    s.Add(StackInput(1000, 300, 0, {{0, 7}}, 1), true);
    EXPECT_EQ(s.count, 1);
    EXPECT_EQ(le::U32(s.out, 2), 300u);
    EXPECT_EQ(Word(s.out, 6), 700);
}

// --- test pattern ---

TEST(TestPattern, SmallBlockByteForByte)
{
    // The fill of 0xAB shows a write past the block. The pattern falls from 125 to 0 at channel
    // 125 and rises to 124 again, and its sum, 7875 + 7750 = 15625, is the total in the head.
    Bytes out(16384, 0xAB);
    WriteTestPattern(out, 512);
    const Bytes head = {0xE8, 0x03, 0x09, 0x3D, 0x00, 0x00, 0x41, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 12), head); // total 15625
    EXPECT_EQ(Word(out, 6), 125);
    EXPECT_EQ(Word(out, 6 + 124), 1);
    EXPECT_EQ(Word(out, 6 + 125), 0);
    EXPECT_EQ(Word(out, 6 + 126), 1);
    EXPECT_EQ(Word(out, 6 + 249), 124);
    EXPECT_EQ(out[512], 0xAB) << "nothing behind the block";
}

TEST(TestPattern, LargeBlockByteForByte)
{
    // The same V shape with 500 channels: 31375 falling and 31125 rising make 62500. Here the head
    // bytes behind the temperature are 0, not 0xFF as in the small block.
    Bytes out(16384, 0xAB);
    WriteTestPattern(out, 1024);
    EXPECT_EQ(Word(out, 0), 1000);
    EXPECT_EQ(le::U32(out, 2), 62500u);
    EXPECT_EQ(out[6], 0x41);
    for (std::size_t i = 7; i < 24; ++i) {
        EXPECT_EQ(out[i], 0) << i;
    }
    std::uint32_t sum = 0;
    for (std::size_t ch = 0; ch < 500; ++ch) {
        sum += Word(out, 12 + ch);
    }
    EXPECT_EQ(sum, 62500u);
    EXPECT_EQ(Word(out, 12), 250);
    EXPECT_EQ(Word(out, 12 + 250), 0);
    EXPECT_EQ(Word(out, 12 + 499), 249);
    EXPECT_EQ(out[1024], 0xAB);
}

} // namespace
