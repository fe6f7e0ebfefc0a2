/*
 * Damages chosen frames of the emulated logger's stream and checks what the parser and the
 * emulator's delivery counters make of them. Each test opens the device, starts acquisition if it
 * needs depth or spectrum frames, and injects its faults before the clock advances, so that they
 * meet the frames sent next. The parsed stream then shows damaged frames as entries that are not
 * good, or as gaps where no good frame was found.
 */
#include <gtest/gtest.h>

#include "EmulatorFixture.h"
#include "support/ByteTable.h"

namespace {

// Four status frames of an idle logger, the first one damaged.
TEST_F(EmulatorTest, ABadSumFrameFailsItsSumAndTheRestStayGood)
{
    OpenDevice();
    emu.InjectFault(EMU_FAULT_BAD_SUM, EMU_FRAME_STATUS, 0);
    const ParsedStream stream = Run(1000);
    ASSERT_FALSE(stream.frames.empty());
    EXPECT_FALSE(stream.frames[0].sumOk);
    EXPECT_TRUE(stream.frames[0].endOk);
    // A status frame is due every 250 ms, so 1000 ms bring four; one is damaged and three remain.
    EXPECT_EQ(stream.GoodFrames().size(), 3u);
}

TEST_F(EmulatorTest, ABadEndByteIsTheOnlyFlaw)
{
    OpenDevice();
    emu.InjectFault(EMU_FAULT_BAD_END, EMU_FRAME_STATUS, 0);
    const ParsedStream stream = Run(1000);
    ASSERT_FALSE(stream.frames.empty());
    EXPECT_TRUE(stream.frames[0].sumOk);
    EXPECT_FALSE(stream.frames[0].endOk);
    EXPECT_EQ(stream.GoodFrames().size(), 3u);
}

TEST_F(EmulatorTest, ACutFrameIsFollowedByTheNextWholeFrame)
{
    OpenDevice();
    emu.InjectFault(EMU_FAULT_CUT, EMU_FRAME_STATUS, 12);
    const ParsedStream stream = Run(1000);
    const auto good = stream.GoodFrames();
    // The cut frame still announces its full length, so the parser reads into its successor and
    // the check fails. It then resumes just behind the cut frame's magic, which is how the
    // successor is still found whole.
    ASSERT_EQ(good.size(), 3u);
    // The cut frame used a counter of its own.
    EXPECT_EQ(good[0].counter, 1);
    ASSERT_FALSE(stream.gaps.empty());
    // The gap holds the 12 bytes that were sent: 4 skipped as magic, then 8 passed one by one up
    // to the next magic.
    EXPECT_EQ(stream.gaps.front().size(), 12u);
}

TEST_F(EmulatorTest, AForeignLengthFrameGoesBeforeTheNextFrame)
{
    OpenDevice();
    emu.InjectFault(EMU_FAULT_FOREIGN_LENGTH, EMU_FRAME_STATUS, 33);
    const ParsedStream stream = Run(1000);
    const auto good = stream.GoodFrames();
    // Four regular status frames plus the foreign one, which is added to the stream and replaces
    // none of them.
    ASSERT_EQ(good.size(), 5u);
    EXPECT_EQ(good[0].record.size(), 33u);
    EXPECT_EQ(good[1].record.size(), statusSize);
    EXPECT_EQ(stream.bytesOutsideFrames, 0u);
}

TEST_F(EmulatorTest, ADepthFrameWithoutHeaderIsAShortRecord)
{
    OpenDevice();
    StartAcquisition(12, 1000, 1);
    emu.InjectFault(EMU_FAULT_NO_HEADER, EMU_FRAME_DEPTH, 0);
    const ParsedStream stream = Run(600);
    ASSERT_EQ(stream.gaps.size(), 1u);
    const std::vector<std::uint8_t>& shortRecord = stream.gaps.front();
    // Without magic, counter and length there remain 14 data bytes, the two sum bytes and the end
    // byte: 17 in all. The parser finds no magic here, so they turn up as a gap and not as a
    // frame.
    ASSERT_EQ(shortRecord.size(), 17u) << ByteTable(shortRecord);
    unsigned sum = 0;
    for (int i = 0; i < 14; ++i) {
        sum += shortRecord[i];
    }
    EXPECT_EQ(sum & 0xFFFF, shortRecord[14] | (shortRecord[15] << 8));
    EXPECT_EQ(shortRecord[16], 0x99);
    EXPECT_EQ(shortRecord[0] & 0x0F, 12);
}

TEST_F(EmulatorTest, AFaultAimedAtSpectraLeavesDepthFramesAlone)
{
    OpenDevice();
    StartAcquisition(12, 1000, 1);
    emu.InjectFault(EMU_FAULT_BAD_SUM, EMU_FRAME_SPECTRUM, 0);
    const ParsedStream stream = Run(2100);
    EXPECT_EQ(stream.GoodFramesOfSize(spectrumSize250).size(), 1u); // the second one
    // Depth frames come at 20 ms and then every 250 ms: 20 + 8 x 250 = 2020 still fits into 2100
    // ms, which makes nine.
    EXPECT_EQ(stream.GoodFramesOfSize(depthSize).size(), 9u);
    std::size_t bad = 0;
    for (const ParsedFrame& f : stream.frames) {
        bad += f.Good() ? 0 : 1;
    }
    EXPECT_EQ(bad, 1u);
}

TEST_F(EmulatorTest, FaultsApplyInTheOrderInjectedOnePerFrame)
{
    OpenDevice();
    emu.InjectFault(EMU_FAULT_BAD_END, EMU_FRAME_ANY, 0);
    emu.InjectFault(EMU_FAULT_BAD_SUM, EMU_FRAME_ANY, 0);
    const ParsedStream stream = Run(1000);
    ASSERT_GE(stream.frames.size(), 3u);
    EXPECT_FALSE(stream.frames[0].endOk);
    EXPECT_TRUE(stream.frames[0].sumOk);
    // The parser resumes inside the first frame; find the second by its counter.
    bool secondSeen = false;
    for (const ParsedFrame& f : stream.frames) {
        // Both conditions are needed: a chance magic inside the damaged first frame could yield an
        // entry with any counter or length.
        if (f.counter == 1 && f.total == 28) {
            EXPECT_FALSE(f.sumOk);
            secondSeen = true;
        }
    }
    EXPECT_TRUE(secondSeen);
    EXPECT_EQ(stream.GoodFrames().size(), 2u);
}

TEST_F(EmulatorTest, AnUnknownFaultIsIgnored)
{
    OpenDevice();
    emu.InjectFault(99, EMU_FRAME_ANY, 0);
    // Here the fault is a known one but the frame kind is not; neither call may cost one of the
    // four frames.
    emu.InjectFault(EMU_FAULT_CUT, 42, 0);
    EXPECT_EQ(Run(1000).GoodFrames().size(), 4u);
}

} // namespace

namespace {

TEST_F(EmulatorTest, DeliveredFrameCountsTellIntactFromDamaged)
{
    OpenDevice();
    StartAcquisition(12, 1000, 1);
    emu.InjectFault(EMU_FAULT_CUT, EMU_FRAME_SPECTRUM, 0);
    emu.InjectFault(EMU_FAULT_BAD_SUM, EMU_FRAME_DEPTH, 0);
    emu.InjectFault(EMU_FAULT_FOREIGN_LENGTH, EMU_FRAME_DEPTH, 40);
    const ParsedStream stream = Run(3100);
    const std::size_t goodDepth = stream.GoodFramesOfSize(depthSize).size();
    const std::size_t goodSpectra = stream.GoodFramesOfSize(spectrumSize250).size();
    EXPECT_EQ(emu.GetFramesDelivered(EMU_FRAME_DEPTH, 0), goodDepth);
    EXPECT_EQ(emu.GetFramesDelivered(EMU_FRAME_SPECTRUM, 0), goodSpectra);
    // The last argument picks the tally: 0 for intact frames, 1 for damaged ones. The foreign
    // frame was aimed at depth frames but is missing from their damaged tally; it shows only under
    // EMU_FRAME_ANY.
    EXPECT_EQ(emu.GetFramesDelivered(EMU_FRAME_DEPTH, 1), 1u);
    EXPECT_EQ(emu.GetFramesDelivered(EMU_FRAME_SPECTRUM, 1), 1u);
    EXPECT_EQ(emu.GetFramesDelivered(EMU_FRAME_ANY, 1), 3u); // with the foreign frame
    EXPECT_EQ(emu.GetFramesDelivered(EMU_FRAME_ANY, 0), goodDepth + goodSpectra);
}

TEST_F(EmulatorTest, PurgedFramesAreNotCountedAsDelivered)
{
    OpenDevice();
    emu.AdvanceClock(1000);
    emu.Purge(handle, FT_PURGE_RX);
    EXPECT_EQ(emu.GetFramesDelivered(EMU_FRAME_ANY, 0), 0u);
    // A frame read in parts counts once its last byte is read.
    emu.AdvanceClock(250);
    // Smaller than the 28 bytes of a status frame on purpose: the first read leaves 4 bytes
    // behind, the second fetches them and completes the frame.
    std::uint8_t buffer[24];
    DWORD got = 0;
    emu.Read(handle, buffer, sizeof buffer, &got);
    EXPECT_EQ(emu.GetFramesDelivered(EMU_FRAME_STATUS, 0), 0u);
    emu.Read(handle, buffer, sizeof buffer, &got);
    EXPECT_EQ(emu.GetFramesDelivered(EMU_FRAME_STATUS, 0), 1u);
}

} // namespace
