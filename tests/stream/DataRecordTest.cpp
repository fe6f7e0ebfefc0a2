/*
 * Fixes the binary data record byte by byte: a 24-byte head ending in the spectrum code, up to two
 * spectrum blocks and a four-byte checksum. SampleRecord and CountingBlock supply known input,
 * which the encoder turns into bytes that are compared with a written-out layout, decoded again or
 * damaged on purpose. The spectrum code ties the parts together, since it tells the decoder how
 * many block bytes follow. Separate cases cover the checksum, the code table, refused input and
 * the rounding of depths to whole millimetres.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "StreamFixture.h"
#include "stream/DataRecord.h"
#include "support/ByteTable.h"

namespace {

// The four words and the format are not set here, so the 0, 2, 0, 0 and the 2 expected elsewhere
// are DataRecord's own defaults.
DataRecord SampleRecord(std::uint8_t code)
{
    DataRecord r;
    r.depthMm = 12345; // 12.3456 m
    r.speed100 = -321; // -3.219 m/min
    r.elapsedMs = 59999;
    r.nGamma = 321;
    r.autoTemp = 1;
    r.hvRaw = 120;
    r.spectrumCode = code;
    return r;
}

// Bytes run from 0 to 255 and start over, so 256 of them sum to 32640 and a shifted or swapped
// byte shows up in a comparison.
Bytes CountingBlock(std::size_t n)
{
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) {
        b[i] = static_cast<std::uint8_t>(i);
    }
    return b;
}

// Multi-byte fields are stored low byte first: -321 is 0xFEBF and appears as BF FE. These 23 bytes
// plus the code and the checksum make the 28 bytes of a record without blocks.
const Bytes kHead = {
    0x39, 0x30, 0x00, 0x00,                         // depth 12345 mm
    0xBF, 0xFE,                                     // speed -321
    0x5F, 0xEA, 0x00, 0x00,                         // elapsed 59999 ms
    0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, // the words 0, 2, 0, 0
    0x41, 0x01,                                     // NGAMMA 321
    0x01,                                           // automatic temperature compensation
    0x78,                                           // high voltage 120
    0x02,                                           // record format
};

struct LayoutCase
{
    std::uint8_t code;
    std::size_t blockBytes;
    std::size_t total;
    // The head's 558 is 512 less than the plain unsigned sum of its bytes, 1070. That fits the two
    // speed bytes being counted as signed, 0xBF as -65 and 0xFE as -2, so summing them unsigned
    // would change the stored checksum.
    Bytes checksum; // head sums 558 plus the code plus the block bytes
};

class RecordLayout : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(RecordLayout, IsWrittenByteForByte)
{
    const auto& c = GetParam();
    const Bytes block = CountingBlock(c.blockBytes);
    // The encoder fills storage the caller provides and returns the length used, so the buffer
    // starts at the maximum size and is trimmed afterwards.
    Bytes out(kMaxRecordBytes);
    ASSERT_EQ(EncodeDataRecord(SampleRecord(c.code), block, {}, out), c.total);
    out.resize(c.total);

    Bytes expected = kHead;
    expected.push_back(c.code);
    expected.insert(expected.end(), block.begin(), block.end());
    expected.insert(expected.end(), c.checksum.begin(), c.checksum.end());
    EXPECT_EQ(out, expected) << HexDiff(out, expected);
}

TEST_P(RecordLayout, RoundTrips)
{
    const auto& c = GetParam();
    const Bytes block = CountingBlock(c.blockBytes);
    Bytes out(kMaxRecordBytes);
    const std::size_t n = EncodeDataRecord(SampleRecord(c.code), block, {}, out);
    out.resize(n);

    DataRecord back;
    // The 0xEE filling marks untouched bytes, which lets the last check see whether the decoder
    // wrote to the second buffer.
    Bytes b1(1024, 0xEE), b2(1024, 0xEE);
    std::size_t length = 0;
    ASSERT_EQ(DecodeDataRecord(out, back, b1, b2, length), RecordStatus::Ok);
    EXPECT_EQ(length, c.total);
    EXPECT_EQ(back.depthMm, 12345);
    EXPECT_DOUBLE_EQ(back.DepthMetres(), 12.345);
    EXPECT_EQ(back.speed100, -321);
    EXPECT_EQ(back.elapsedMs, 59999u);
    EXPECT_EQ(back.words, (std::array<std::uint16_t, 4>{0, 2, 0, 0}));
    EXPECT_EQ(back.nGamma, 321);
    EXPECT_EQ(back.autoTemp, 1);
    EXPECT_EQ(back.hvRaw, 120);
    EXPECT_EQ(back.format, 2);
    EXPECT_EQ(back.spectrumCode, c.code);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), b1.begin()));
    EXPECT_EQ(b2[0], 0xEE) << "a one-block record leaves the second buffer alone";
}

TEST_P(RecordLayout, AnyFlippedByteIsDetected)
{
    const auto& c = GetParam();
    const Bytes block = CountingBlock(c.blockBytes);
    Bytes good(kMaxRecordBytes);
    good.resize(EncodeDataRecord(SampleRecord(c.code), block, {}, good));
    for (std::size_t i = 0; i < good.size(); ++i) {
        Bytes bad = good;
        // Inverting a byte changes its value by an odd amount, never by zero, so a simple sum
        // notices it. Inverting the code can also change the announced length, which is why the
        // test rules out Ok without naming another status.
        bad[i] ^= 0xFF;
        DataRecord back;
        Bytes b1(1024), b2(1024);
        std::size_t length = 0;
        EXPECT_NE(DecodeDataRecord(bad, back, b1, b2, length), RecordStatus::Ok) << "byte " << i;
    }
}

// For code 1 the sum is 558 + 1 + 2 * 32640 = 65839, or 0x0001012F, stored low byte first as 2F 01
// 01 00. For code 2 it is 558 + 2 + 4 * 32640 = 131120, or 0x00020030.
INSTANTIATE_TEST_SUITE_P(ThreeSizes, RecordLayout,
                         ::testing::Values(LayoutCase{0, 0, 28, {0x2E, 0x02, 0x00, 0x00}},
                                           LayoutCase{1, 512, 540, {0x2F, 0x01, 0x01, 0x00}},
                                           LayoutCase{2, 1024, 1052, {0x30, 0x00, 0x02, 0x00}}));

TEST(RecordChecksum, SumsEveryBlockByteWhateverTheBlocksLengthAndBytes)
{
    const DataRecord head = SampleRecord(2);
    // The sum over an empty block isolates the head's share, which stays the same while the blocks
    // vary. The block length need not agree with the record's code here.
    const std::uint32_t headSum = RecordChecksum(head, {});
    for (const std::uint8_t fill : {0x00, 0x01, 0x7F, 0xFF}) {
        for (std::size_t length = 0; length <= 2 * kLargeBlockBytes; ++length) {
            Bytes block(length, fill);
            // The step is odd, so in longer blocks the changed bytes fall on every position within
            // a group of 8 or 16. Values wrap at 256: i = 21 gives 273, stored as 17.
            for (std::size_t i = 0; i < length; i += 7) { // some bytes that differ from the fill
                block[i] = static_cast<std::uint8_t>(i * 13);
            }
            std::uint32_t expected = headSum;
            for (const std::uint8_t b : block) {
                expected += b;
            }
            ASSERT_EQ(RecordChecksum(head, block), expected)
                << "fill " << int{fill} << ", " << length << " bytes";
        }
    }
}

TEST(RecordCodes, SayExactlyWhichBlocksFollow)
{
    // In these rows the low two bits give the block size: 1 means 512, 2 means 1024, 0 and 3 mean
    // none. Code 10 (8 + 2) has two blocks, but 14 (8 + 4 + 2) has one. The total is 28 plus size
    // times count, so code 10 gives 28 + 2 * 1024 = 2076.
    struct Row
    {
        std::uint8_t code;
        std::size_t blockBytes;
        int blocks;
        std::size_t total;
    } rows[] = {{0, 0, 0, 28},    {1, 512, 1, 540},   {2, 1024, 1, 1052},  {3, 0, 0, 28},
                {5, 512, 1, 540}, {6, 1024, 1, 1052}, {10, 1024, 2, 2076}, {14, 1024, 1, 1052}};
    for (const auto& r : rows) {
        EXPECT_EQ(RecordBlockBytes(r.code), r.blockBytes) << int(r.code);
        EXPECT_EQ(RecordBlockCount(r.code), r.blocks) << int(r.code);
        EXPECT_EQ(RecordBytesFor(r.code), r.total) << int(r.code);
    }
    // What a writer stores for the block it writes.
    EXPECT_EQ(SpectrumCodeForBlockBytes(0), 0);
    // Gives the plain codes 0, 1 and 2, although codes such as 5 and 6 announce the same block
    // sizes.
    EXPECT_EQ(SpectrumCodeForBlockBytes(512), 1);
    EXPECT_EQ(SpectrumCodeForBlockBytes(1024), 2);
}

TEST(RecordDecode, TwoBlockRecordFillsBothBuffers)
{
    const Bytes first = CountingBlock(1024);
    // A constant filling unlike the counting block, so swapped or repeated blocks would be caught.
    Bytes second(1024, 0x5A);
    Bytes out(kMaxRecordBytes);
    ASSERT_EQ(EncodeDataRecord(SampleRecord(10), first, second, out), 2076u);
    DataRecord back;
    Bytes b1(1024), b2(1024);
    std::size_t length = 0;
    ASSERT_EQ(DecodeDataRecord(out, back, b1, b2, length), RecordStatus::Ok);
    EXPECT_EQ(b1, first);
    EXPECT_EQ(b2, second);
}

TEST(RecordDecode, TellsCutRecordsAndSmallBuffersApart)
{
    Bytes out(kMaxRecordBytes);
    out.resize(EncodeDataRecord(SampleRecord(2), CountingBlock(1024), {}, out));
    DataRecord back;
    Bytes b1(1024), b2(1024), small(512);
    std::size_t length = 0;
    // Ten bytes end inside the head, before the code that gives the record's length.
    EXPECT_EQ(DecodeDataRecord(std::span(out).first(10), back, b1, b2, length), RecordStatus::Cut);
    // One byte short of 1052: the head is complete but the checksum is not.
    EXPECT_EQ(DecodeDataRecord(std::span(out).first(1051), back, b1, b2, length), RecordStatus::Cut);
    EXPECT_EQ(length, 1052u) << "the announced length is known once the head is read";
    // The record is whole this time, but its 1024-byte block does not fit the 512-byte first
    // buffer.
    EXPECT_EQ(DecodeDataRecord(out, back, small, b2, length), RecordStatus::NoRoom);
}

TEST(RecordEncode, RefusesMissingBlocksAndShortOutput)
{
    Bytes out(kMaxRecordBytes);
    // Zero signals refusal. Code 2 needs 1024 block bytes and gets 512; code 10 below lacks its
    // second block.
    EXPECT_EQ(EncodeDataRecord(SampleRecord(2), CountingBlock(512), {}, out), 0u);
    EXPECT_EQ(EncodeDataRecord(SampleRecord(10), CountingBlock(1024), {}, out), 0u);
    // One byte less than the smallest record.
    Bytes tiny(27);
    EXPECT_EQ(EncodeDataRecord(SampleRecord(0), {}, {}, tiny), 0u);
}

// The millimetres a record holds of the depths the recorder reaches: the
// logger's counter one count past a step (an up run leaves the step's counter
// value on crossing it), steps added to such a depth in floating point, and
// depths taken to the nearest millimetre, halves away from zero.
struct RecordDepthCase
{
    const char* name;
    double metres;
    std::int32_t millimetres;
};

// Lets the test framework print a case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const RecordDepthCase& c)
{
    return out << c.name;
}

// Turns a counter into metres: 169599 counts at 80 per centimetre are 169599 / 8000 = 21.199875 m.
double Counted(std::int32_t counter, double countsPerCm)
{
    return counter / (countsPerCm * 100.0);
}

class RecordDepth : public ::testing::TestWithParam<RecordDepthCase>
{
};

TEST_P(RecordDepth, IsTheNearestMillimetre)
{
    // Cutting off the fraction would turn 21.199875 m into 21199 mm, a millimetre away from the
    // step; rounding gives 21200.
    EXPECT_EQ(DepthMillimetres(GetParam().metres), GetParam().millimetres);
}

INSTANTIATE_TEST_SUITE_P(
    Depths, RecordDepth,
    ::testing::Values(
        RecordDepthCase{"UpCrossingOneCountPastTheStep", Counted(169'599, 80.0), 21'200},
        RecordDepthCase{"UpCrossingWithFractionalCountsPerStep", Counted(165'624, 78.125), 21'200},
        RecordDepthCase{"UpCrossingWithNearlyHalfAMillimetreACount", Counted(43'459, 20.5), 21'200},
        RecordDepthCase{"DownCrossingOnTheStep", Counted(169'600, 80.0), 21'200},
        RecordDepthCase{"UpStepsAddedToACrossing", Counted(169'599, 80.0) + 3 * -0.1, 20'900},
        RecordDepthCase{"ManyUpStepsAdded", Counted(169'599, 80.0) + 85 * -0.1, 12'700},
        RecordDepthCase{"DownStepsAddedPastABinaryFraction", 99.0 + 8 * 0.1, 99'800},
        RecordDepthCase{"ASondeLengthWithMillimetres", 20.0 + 204.7 / 100.0, 22'047},
        RecordDepthCase{"FiveStepsOfFiveCentimetres", 14.275 + 5 * 0.05, 14'525},
        RecordDepthCase{"JustUnderHalfAMillimetre", 0.0124999, 12},
        RecordDepthCase{"HalfAMillimetreGoesAwayFromZero", 0.0625, 63},
        RecordDepthCase{"ANegativeHalfGoesAwayFromZero", -0.0625, -63},
        RecordDepthCase{"AboveTheSurfaceOneCountPastTheStep", Counted(-8'001, 80.0), -1'000},
        RecordDepthCase{"NotANumber", std::nan(""), 0},
        RecordDepthCase{"BeyondTheDeepestHeld", 1e12, INT32_MAX},
        RecordDepthCase{"BeyondTheHighestHeld", -1e12, INT32_MIN}),
    [](const ::testing::TestParamInfo<RecordDepthCase>& info) { return info.param.name; });

} // namespace
