/*
 * Writes integers into byte arrays through the le:: accessors and checks the resulting bytes, the
 * values read back and the bounds check. The first and last tests stay inside the array, while the
 * middle one runs each bad access in a death test and is skipped where NDEBUG is defined.
 */
#include "platform/ByteLayout.h"

#include <array>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <span>
#include <string>

#include "support/ByteTable.h"

namespace {

TEST(ByteLayoutTest, ValuesGoInAndComeBackLowByteFirst)
{
    std::array<std::uint8_t, 10> bytes{};
    // The offsets 0, 2 and 6 pack widths of 2, 4 and 4 bytes into the ten without a gap. -2 is
    // 0xFFFFFFFE in two's complement, hence the final FE FF FF FF.
    le::PutU16(bytes, 0, 0xBEEF);
    le::PutU32(bytes, 2, 0x12345678);
    le::PutI32(bytes, 6, -2);
    const std::array<std::uint8_t, 10> expected = {0xEF, 0xBE, 0x78, 0x56, 0x34,
                                                   0x12, 0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(bytes, expected) << HexDiff(bytes, expected);
    EXPECT_EQ(le::U16(bytes, 0), 0xBEEF);
    EXPECT_EQ(le::I16(bytes, 0), static_cast<std::int16_t>(0xBEEF));
    EXPECT_EQ(le::U32(bytes, 2), 0x12345678u);
    EXPECT_EQ(le::I32(bytes, 6), -2);
}

#ifdef NDEBUG
#define SKIP_IN_RELEASE_BUILDS() GTEST_SKIP() << "release builds do not check the layout"
#else
#define SKIP_IN_RELEASE_BUILDS()
#endif

struct PastTheSpan
{
    std::string what;
    std::function<void(std::span<std::uint8_t>)> access;
};

// The span is the first eight bytes of a longer buffer, so that an access past
// it lands in memory of the test and only the check can tell.
TEST(ByteLayoutTest, AnAccessPastItsSpanStopsTheProgramInDebugBuilds)
{
    // GTEST_SKIP returns from the function it stands in, so this has to be in the test body, ahead
    // of the death tests.
    SKIP_IN_RELEASE_BUILDS();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // 7 + 2 and 5 + 4 both give 9, one past the end. In the last case -2 as a size_t plus 4 wraps
    // to 2, which a plain "offset + size <= 8" would let through.
    const PastTheSpan cases[] = {
        {"a 16-bit write over the end", [](std::span<std::uint8_t> b) { le::PutU16(b, 7, 1); }},
        {"a 32-bit write over the end", [](std::span<std::uint8_t> b) { le::PutU32(b, 5, 1); }},
        {"a signed 32-bit write after the end", [](std::span<std::uint8_t> b) { le::PutI32(b, 8, 1); }},
        {"a 16-bit read over the end", [](std::span<std::uint8_t> b) { (void)le::U16(b, 7); }},
        {"a 32-bit read over the end", [](std::span<std::uint8_t> b) { (void)le::U32(b, 6); }},
        {"an offset whose sum wraps around",
         [](std::span<std::uint8_t> b) { le::PutU32(b, static_cast<std::size_t>(-2), 1); }},
    };
    for (const PastTheSpan& c : cases) {
        SCOPED_TRACE(c.what);
        std::array<std::uint8_t, 16> buffer{};
        EXPECT_DEATH(c.access(std::span(buffer).first(8)), "past a span of 8 bytes");
    }
}

TEST(ByteLayoutTest, TheLastBytesOfTheSpanAreStillReachable)
{
    std::array<std::uint8_t, 8> bytes{};
    le::PutU32(bytes, 4, 0xA1B2C3D4);
    // Overwrites the upper half of D4 C3 B2 A1, leaving D4 C3 02 01, which reads back as
    // 0x0102C3D4.
    le::PutU16(bytes, 6, 0x0102);
    EXPECT_EQ(le::U32(bytes, 4), 0x0102C3D4u);
}

} // namespace
