/*
 * Checks the sums that close commands and records: 8-bit sums over a value's bytes or a command,
 * and 16-bit sums, low byte first, over records. The record tests build a good record, then damage
 * or shorten it, so that both acceptance and refusal are seen. The spectrum sum is built in parts:
 * head and blocks give a partial sum, which the trailer check completes.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "stream/Checksums.h"

namespace {

TEST(ByteSums, AddTheBytesOfAValueModulo256)
{
    EXPECT_EQ(ByteSum16(std::uint16_t{0x0000}), 0x00);
    EXPECT_EQ(ByteSum16(std::uint16_t{0x1234}), 0x46);
    EXPECT_EQ(ByteSum16(std::uint16_t{0xFFFF}), 0xFE); // 0x1FE, carry dropped
    EXPECT_EQ(ByteSum16(std::int16_t{-1}), 0xFE);
    // Negative values count by their two's complement bytes: -2 is FF FE, 0x1FD, which leaves
    // 0xFD.
    EXPECT_EQ(ByteSum16(std::int16_t{-2}), 0xFD);
    EXPECT_EQ(ByteSum32(std::uint32_t{0x01020304}), 0x0A);
    EXPECT_EQ(ByteSum32(std::uint32_t{0xFFFFFFFF}), 0xFC); // 0x3FC
    EXPECT_EQ(ByteSum32(std::int32_t{-1}), 0xFC);
    EXPECT_EQ(ByteSum32(std::int32_t{100000}), 0x27); // A0 86 01 00: 0x127
}

TEST(CommandChecksum, LastByteIsTheSumOfTheOthersModulo256)
{
    std::array<std::uint8_t, 4> cmd3{0x03, 0xFF, 0x02, 0x00};
    ASSERT_TRUE(SetCommandChecksum3(cmd3));
    EXPECT_EQ(cmd3[3], 0x04); // 0x104 wraps
    EXPECT_TRUE(CheckCommandChecksum3(cmd3));
    // The first three bytes now add up to 0x103, whose low byte 0x03 no longer matches the stored
    // 0x04.
    cmd3[1] ^= 0x01;
    EXPECT_FALSE(CheckCommandChecksum3(cmd3));
}

TEST(CommandChecksum, EmptyCommandIsRefused)
{
    std::span<std::uint8_t> none;
    EXPECT_FALSE(SetCommandChecksum(none));
    EXPECT_FALSE(CheckCommandChecksum(std::span<const std::uint8_t>{}));
}

// A status record of 18 bytes closed by their 16-bit sum, little-endian.
std::vector<std::uint8_t> StatusRecord()
{
    std::vector<std::uint8_t> r(20);
    std::uint16_t sum = 0;
    for (int i = 0; i < 18; ++i) {
        r[i] = static_cast<std::uint8_t>(0xF0 + i); // large bytes: the sum exceeds 255
        sum += r[i];
    }
    // The bytes run from F0 to FF and then wrap to 00 and 01, so the sum is 0x0F79: 79 goes into
    // byte 18 and 0F into byte 19.
    r[18] = sum & 0xFF;
    r[19] = sum >> 8;
    return r;
}

TEST(FrameChecksums, StatusRecordSumCoversBytes0To17)
{
    auto r = StatusRecord();
    EXPECT_TRUE(CheckStatusFrameChecksum(r));
    auto swapped = r; // a high byte that is wrong must fail, not only the low one
    swapped[19] ^= 0x01;
    EXPECT_FALSE(CheckStatusFrameChecksum(swapped));
    auto damaged = r;
    damaged[17] ^= 0x10;
    EXPECT_FALSE(CheckStatusFrameChecksum(damaged));
    EXPECT_FALSE(CheckStatusFrameChecksum(std::span(r).first(19)));
}

TEST(FrameChecksums, DepthRecordSumCoversBytes0To13)
{
    std::vector<std::uint8_t> r{0x7F, 0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xF0, 0xFF, 1, 2, 3, 4, 0, 0};
    std::uint16_t sum = SumBytes16(std::span(r).first(14));
    // The sum is 0x0748, stored as 48 07.
    r[14] = sum & 0xFF;
    r[15] = sum >> 8;
    EXPECT_TRUE(CheckDepthFrameChecksum(r));
    r[14] ^= 0x80;
    EXPECT_FALSE(CheckDepthFrameChecksum(r));
    EXPECT_FALSE(CheckDepthFrameChecksum(std::span(r).first(15)));
}

TEST(FrameChecksums, SpectrumSumIsHeadPlusBlocksPlusThreeTrailerBytes)
{
    std::vector<std::uint8_t> head(22, 0xFF);
    const std::uint16_t headSum = SumSpectrumFrameHeader(head);
    EXPECT_EQ(headSum, 22 * 0xFF);
    std::vector<std::uint8_t> block(512, 0xEE);
    // 5610 + 121856 = 127466 wraps to 61930 in 16 bits. Adding the trailer bytes to the wrapped
    // value gives the same low 16 bits as the full total.
    const std::uint16_t partial = static_cast<std::uint16_t>(headSum + SumBytes16(block));
    // The true total is above 65535: only its low 16 bits are stored.
    const std::uint32_t total = 22u * 0xFF + 512u * 0xEE + 0x11 + 0x22 + 0x33;
    // The total is 127568, or 0x1F250, so the stored bytes are 50 F2.
    std::array<std::uint8_t, 5> trailer{0x11, 0x22, 0x33, static_cast<std::uint8_t>(total & 0xFF),
                                        static_cast<std::uint8_t>((total >> 8) & 0xFF)};
    EXPECT_TRUE(CheckSpectrumFrameChecksum(trailer, partial));
    EXPECT_FALSE(CheckSpectrumFrameChecksum(trailer, static_cast<std::uint16_t>(partial + 1)));
    trailer[2] ^= 0x01;
    EXPECT_FALSE(CheckSpectrumFrameChecksum(trailer, partial));
    EXPECT_FALSE(CheckSpectrumFrameChecksum(std::span(trailer).first(4), partial));
    // A head that is one byte short gives 0 instead of a partial sum.
    EXPECT_EQ(SumSpectrumFrameHeader(std::span(head).first(21)), 0);
}

} // namespace
