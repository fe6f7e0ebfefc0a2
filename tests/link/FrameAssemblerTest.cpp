#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "CheckingSink.h"
#include "LoggerFrames.h"
#include "link/FrameAssembler.h"

namespace {

using namespace logger_frames;

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// Feeds a stream in one piece and gives what came out.
struct Assembled
{
    CheckingSink sink;
    FrameAssembler assembler{sink};
    explicit Assembled(const Bytes& stream) { assembler.Feed(stream); }
};

TEST(FrameAssembly, EveryChunkingGivesTheSameRecords)
{
    const Bytes stream = Cat({Bytes{0x12, 0x55, 0xAA, 0x5A}, MixedStream()});
    Assembled whole(stream);
    const std::vector<std::size_t> expected{20, 16, 539, 16, 27, 23, 20, 1051};
    ASSERT_EQ(whole.sink.Lengths(), expected);
    EXPECT_EQ(whole.sink.records[0], Sealed(StatusRecordBytes(1)));
    EXPECT_EQ(whole.sink.records[2], Sealed(SpectrumRecordBytes(3, 1)));

    for (std::size_t chunk = 1; chunk <= stream.size(); ++chunk) {
        CheckingSink sink;
        FrameAssembler assembler(sink);
        for (std::size_t at = 0; at < stream.size(); at += chunk) {
            assembler.Feed(std::span(stream).subspan(at, std::min(chunk, stream.size() - at)));
        }
        ASSERT_EQ(sink.records, whole.sink.records) << "chunk size " << chunk;
        ASSERT_TRUE(assembler.Searching());
    }
}

TEST(FrameAssembly, HeaderCountsOnlyOnceAByteFollowsIt)
{
    const Bytes frame = Frame(DepthRecordBytes(1));
    CheckingSink sink;
    FrameAssembler assembler(sink);
    assembler.Feed(std::span(frame).first(7));
    EXPECT_TRUE(sink.headerTotals.empty());
    assembler.Feed(std::span(frame).subspan(7, 1));
    EXPECT_EQ(sink.headerTotals, std::vector<std::uint16_t>{24});
    assembler.Feed(std::span(frame).subspan(8));
    EXPECT_EQ(sink.Lengths(), std::vector<std::size_t>{16});
}

TEST(FrameAssembly, NoiseAroundFramesIsSkipped)
{
    const Bytes noise{0x55, 0xAA, 0x5A, 0x00, 0x55, 0x55, 0xAA, 0x99, 0x99, 0x00};
    Assembled run(Cat({noise, Frame(DepthRecordBytes(1)), noise, noise, Frame(StatusRecordBytes(2)), noise}));
    EXPECT_EQ(run.sink.Lengths(), (std::vector<std::size_t>{16, 20}));
}

TEST(FrameAssembly, MagicWithImpossibleLengthIsSkippedOneByteOn)
{
    // Totals below 10 leave no room for the sum and end byte: reading the sum
    // would start in front of the frame.
    for (int total : {0, 6, 7, 9}) {
        Bytes bogus{0x55, 0xAA, 0x5A, 0xA5, 0x01, static_cast<std::uint8_t>(total), 0x00};
        Assembled run(Cat({bogus, Frame(DepthRecordBytes(3))}));
        EXPECT_EQ(run.sink.Lengths(), std::vector<std::size_t>{16}) << "total " << total;
        EXPECT_EQ(run.assembler.Counters().rejectedHeaders, 1u);
    }
    // The smallest frame that can exist: no record, only its sum and end.
    Assembled smallest(Frame({}));
    EXPECT_EQ(smallest.sink.Lengths(), std::vector<std::size_t>{2});
}

TEST(FrameAssembly, MagicWithImpossibleLengthInsideAFrameIsIgnored)
{
    // A frame cut by a bogus header must not lose the frame behind it: the
    // bogus header is no resynchronisation point.
    Bytes cut = Frame(StatusRecordBytes(1));
    cut.resize(12);
    Assembled run(Cat({cut, Bytes{0x55, 0xAA, 0x5A, 0xA5, 0x01, 0x03, 0x00}, Frame(DepthRecordBytes(4))}));
    EXPECT_EQ(run.sink.Lengths(), std::vector<std::size_t>{16});
    EXPECT_EQ(run.sink.records[0], Sealed(DepthRecordBytes(4)));
}

TEST(FrameAssembly, AnnouncedPayloadAbove8192CollectsTwentyFourBytes)
{
    Assembled run(Cat({Frame(Bytes(21, 0x07), 0x01, 7 + 9000), Frame(DepthRecordBytes(1))}));
    EXPECT_EQ(run.sink.Lengths(), (std::vector<std::size_t>{23, 16}));
}

TEST(FrameAssembly, FrameNeverCompletingIsDroppedAfter8192Bytes)
{
    Bytes never = Frame(Bytes(100, 0x01), 0x01, 7 + 8192);
    never.resize(7 + 8500, 0x01);
    Assembled run(Cat({never, Frame(DepthRecordBytes(1))}));
    EXPECT_EQ(run.assembler.Counters().oversizedFrames, 1u);
    EXPECT_EQ(run.sink.Lengths(), std::vector<std::size_t>{16});
}

struct DamageRow
{
    const char* what;
    Bytes stream;
    std::vector<std::size_t> lengths; // what must come out
};

void PrintTo(const DamageRow& row, std::ostream* os)
{
    *os << row.what;
}

class DamagedStreams : public testing::TestWithParam<DamageRow>
{
};

TEST_P(DamagedStreams, GiveOnlyTheIntactRecords)
{
    const DamageRow& row = GetParam();
    Assembled run(row.stream);
    EXPECT_EQ(run.sink.Lengths(), row.lengths) << row.what;
}

Bytes WithByte(Bytes b, std::size_t at, std::uint8_t value)
{
    b[at] = value;
    return b;
}

Bytes Cut(Bytes b, std::size_t size)
{
    b.resize(size);
    return b;
}

const Bytes kStatus = Frame(StatusRecordBytes(1));
const Bytes kDepth = Frame(DepthRecordBytes(2));
const Bytes kNext = Frame(StatusRecordBytes(9));

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedStreams,
    testing::Values(
        DamageRow{"damaged record byte", Cat({WithByte(kStatus, 10, 0xEE), kNext}), {20}},
        DamageRow{"damaged sum", Cat({WithByte(kStatus, 25, kStatus[25] ^ 1), kNext}), {20}},
        // Sum holds but the end byte is wrong: the frame never completes and
        // the next header starts again.
        DamageRow{"wrong end byte", Cat({WithByte(kStatus, kStatus.size() - 1, 0x98), kNext}), {20}},
        DamageRow{"cut status frame", Cat({Cut(kStatus, 20), kNext}), {20}},
        DamageRow{"cut depth frame", Cat({Cut(kDepth, 15), kDepth}), {16}},
        DamageRow{"header followed at once by a header", Cat({Cut(kStatus, 7), kNext}), {20}},
        DamageRow{"foreign length with a good envelope", Cat({Frame(Bytes(40, 3)), kNext}), {42, 20}},
        // The header announced status: a valid-looking depth ending must not
        // turn what followed it into a depth record unless it is exactly a
        // headerless depth record.
        DamageRow{"status announced, longer depth-like bytes",
                  Cat({Cut(kStatus, 7), Sealed(DepthRecordBytes(3)), Bytes{0x99, 0x00}, kNext}),
                  {20}}));

TEST(FrameAssembly, HeaderlessDepthRecordInFrontOfAHeaderIsDelivered)
{
    Bytes shortFrame = Sealed(DepthRecordBytes(6));
    shortFrame.push_back(0x99);
    // A header whose frame was lost, the 17 bytes of a headerless depth record,
    // then the next frame.
    Assembled run(Cat({Cut(kStatus, 7), shortFrame, kNext}));
    ASSERT_EQ(run.sink.Lengths(), (std::vector<std::size_t>{16, 20}));
    EXPECT_EQ(run.sink.records[0], Sealed(DepthRecordBytes(6)));
    EXPECT_EQ(run.assembler.Counters().shortRecords, 1u);
}

TEST(FrameRepair, CutSpectrumFrameBecomesDepthRecordWithFrameErrorBit)
{
    // The header announces two blocks but the frame that follows carries one:
    // its own sum holds, so its head survives as a depth record.
    const Bytes oneBlock = SpectrumRecordBytes(4, 1, /*frameStatus=*/0x05);
    Bytes body = Frame(oneBlock);
    body.erase(body.begin(), body.begin() + 7);
    Bytes header = Frame(SpectrumRecordBytes(4, 2));
    header.resize(7);
    Assembled run(Cat({header, body, kNext}));
    ASSERT_EQ(run.sink.Lengths(), (std::vector<std::size_t>{16, 20}));
    const Bytes& repaired = run.sink.records[0];
    EXPECT_EQ(repaired[0], oneBlock[0] & 0x3F);
    for (int i = 1; i <= 12; ++i) {
        EXPECT_EQ(repaired[i], oneBlock[i]) << i;
    }
    EXPECT_EQ(repaired[13], 0x85); // frame status with bit 7 (frame error)
    EXPECT_EQ(run.assembler.Counters().repairedFrames, 1u);
}

TEST(FrameRepair, OnlyAFrameAnnouncedAsSpectrumIsRepaired)
{
    // The same bytes behind a header that announced a status frame (or a
    // foreign length) are discarded: a status frame is never made a depth record.
    Bytes body = Frame(SpectrumRecordBytes(4, 0));
    body.erase(body.begin(), body.begin() + 7);
    for (int total : {7 + 21, 7 + 100}) {
        Bytes header = Frame({}, 0x01, total);
        header.resize(7);
        Assembled run(Cat({header, body, kNext}));
        EXPECT_EQ(run.sink.Lengths(), std::vector<std::size_t>{20}) << "total " << total;
        EXPECT_EQ(run.assembler.Counters().repairedFrames, 0u);
    }
}

TEST(FrameRepair, CutSpectrumWithBrokenSumIsDiscarded)
{
    Bytes body = Frame(SpectrumRecordBytes(4, 0));
    body.erase(body.begin(), body.begin() + 7);
    body[3] ^= 0x40;
    Bytes header = Frame(SpectrumRecordBytes(4, 1));
    header.resize(7);
    Assembled run(Cat({header, body, kNext}));
    EXPECT_EQ(run.sink.Lengths(), std::vector<std::size_t>{20});
}

struct RepairRow
{
    const char* what;
    Bytes bytes;
    bool repaired;
};

TEST(FrameRepair, RepairShortFrameRules)
{
    Bytes good = Sealed(Bytes(20, 0x03)); // 20 bytes and their sum
    good.push_back(0x99);
    Bytes endTooEarly = Bytes(18, 0x00);
    endTooEarly[15] = 0x99;                // the first end byte from the back is at 15
    Bytes noEnd = Sealed(Bytes(17, 0x02)); // no 0x99: the sum is taken at the very end
    const RepairRow rows[] = {
        {"17 bytes are too few", Cut(good, 17), false},      {"end byte found at 15", endTooEarly, false},
        {"sum holds in front of the end byte", good, true},  {"sum broken", WithByte(good, 4, 0x04), false},
        {"no end byte at all, sum at the end", noEnd, true},
    };
    for (const RepairRow& row : rows) {
        Bytes b = row.bytes;
        EXPECT_EQ(RepairShortFrame(b), row.repaired) << row.what;
        if (row.repaired) {
            EXPECT_TRUE(CheckDepthFrameChecksum(b)) << row.what;
        } else {
            EXPECT_EQ(b, row.bytes) << row.what << ": bytes changed";
        }
    }
}

TEST(HeaderSearch, FindsMagicOnlyWithAByteBehindTheHeader)
{
    Bytes b{0x00, 0x55, 0xAA, 0x5A, 0xA5, 0x42, 0x1B, 0x00};
    EXPECT_FALSE(SearchTrameHeader(b).found);
    EXPECT_EQ(SearchTrameHeader(b).offset, 1u);
    b.push_back(0x01);
    const HeaderMatch m = SearchTrameHeader(b);
    ASSERT_TRUE(m.found);
    EXPECT_EQ(m.offset, 8u);
    EXPECT_EQ(m.counter, 0x42);
    EXPECT_EQ(m.total, 27);
    EXPECT_FALSE(SearchTrameHeader(Bytes{0x55, 0xAA}).found);
}

TEST(SpectrumLengths, TwentySevenPlus512PerBlockUpToSix)
{
    for (std::size_t k = 0; k <= 6; ++k) {
        EXPECT_TRUE(FrameAssembler::IsSpectrumLength(27 + 512 * k)) << k;
    }
    for (std::size_t len : {0, 16, 20, 26, 28, 538, 540, 27 + 512 * 7}) {
        EXPECT_FALSE(FrameAssembler::IsSpectrumLength(len)) << len;
    }
}

} // namespace
