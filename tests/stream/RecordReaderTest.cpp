/*
 * Writes run files made of known records and reads them back through CToolsStream, either one by
 * one from an open file or by byte position as a replay does. The tests follow the read position
 * from record to record and check the replay fields that a line fills. Damaged, cut and absent
 * input must give a failure without blocking the records around it.
 */
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

#include <cstdio>

#include "StreamFixture.h"
#include "platform/MessageBox.h"
#include "platform/MessageBoxRecorder.h"
#include "stream/DataRecord.h"

namespace {

// Offers three block buffers larger than the spectra used here, and records message boxes so that
// a test can check their text.
class RecordReader : public StreamTest
{
protected:
    Bytes Record(std::int32_t depthMm, std::uint8_t code, std::uint32_t elapsedMs = 1000,
                 std::uint16_t seed = 7)
    {
        return RunRecordBytes(depthMm, code, elapsedMs, seed);
    }

    void WriteFile(const std::vector<Bytes>& records) { ASSERT_TRUE(WriteRunFile(records)); }

    bool ReadAt(std::int64_t position)
    {
        return stream.ReadDataLineInFileZEV(position, block1, block2, block3);
    }

    Bytes block1 = Bytes(16 * 1024);
    Bytes block2 = Bytes(16 * 1024);
    Bytes block3 = Bytes(16 * 1024);

    MessageBoxRecorder boxes;
    CToolsStream stream;
};

TEST_F(RecordReader, ReadsRecordAfterRecordAndStopsAtTheEnd)
{
    WriteFile({Record(1000, 1), Record(2000, 0), Record(3000, 2), Record(4000, 10)});
    std::FILE* f = std::fopen(dataPath.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    DataRecord r;
    Bytes b1(1024), b2(1024);
    std::vector<int> lengths;
    std::vector<std::int32_t> depths;
    // The lengths follow from the spectrum code: 28 bytes plus 512, 0, 1024 or 2048 bytes of
    // spectrum. The loop ends on any length that is not positive, so the end of the file and a bad
    // record both stop it.
    for (int length; (length = stream.ReadRecord(f, r, b1, b2)) > 0;) {
        lengths.push_back(length);
        depths.push_back(r.depthMm);
    }
    std::fclose(f);
    EXPECT_EQ(lengths, (std::vector<int>{540, 28, 1052, 2076}));
    EXPECT_EQ(depths, (std::vector<std::int32_t>{1000, 2000, 3000, 4000}));
    EXPECT_EQ(theApp.run.readPos, 540 + 28 + 1052 + 2076);
}

TEST_F(RecordReader, BadRecordGivesMinusOneAndTheNextOneStillReads)
{
    Bytes bad = Record(2000, 1);
    // Byte 300 lies in the spectrum block, so the header still tells the length and the reader can
    // step over the record to offset 1080.
    bad[300] ^= 0x01;
    WriteFile({Record(1000, 1), bad, Record(3000, 1)});
    std::FILE* f = std::fopen(dataPath.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    DataRecord r;
    Bytes b1(1024), b2(1024);
    EXPECT_EQ(stream.ReadRecord(f, r, b1, b2), 540);
    EXPECT_EQ(stream.ReadRecord(f, r, b1, b2), -1);
    EXPECT_EQ(theApp.run.readPos, 1080) << "the read position is behind the bad record";
    EXPECT_EQ(stream.ReadRecord(f, r, b1, b2), 540);
    EXPECT_EQ(r.depthMm, 3000);
    std::fclose(f);
}

TEST_F(RecordReader, CutLastRecordGivesMinusOne)
{
    Bytes cut = Record(2000, 2);
    // A whole record with code 2 has 1052 bytes. With 700 of them the file ends at 540 + 700 =
    // 1240, which is the last position tried below.
    cut.resize(700);
    WriteFile({Record(1000, 1), cut});
    EXPECT_TRUE(ReadAt(0));
    EXPECT_FALSE(ReadAt(540));
    EXPECT_FALSE(ReadAt(1240)) << "behind the end";
}

TEST_F(RecordReader, ReplayLineFillsTheReplayFields)
{
    // 360,000,000 ms are exactly 100 hours, which tells the replay text from the live one: the
    // live text would read 00:00:00.
    WriteFile({Record(12345, 1, 360'000'000, 42), Record(12445, 1)});
    UpdateWellHeader([](WellHeaderBlock& block) { block.LogMode = 11; }); // up
    UpdateWellHeader([&](WellHeaderBlock& block) { block.step = 10; });
    ASSERT_TRUE(ReadAt(0));
    const AcquisitionState s = SnapshotAcqState();
    EXPECT_DOUBLE_EQ(s.replayDepth, 12.345);
    EXPECT_EQ(s.recNGamma, 1234);
    EXPECT_EQ(s.recSpectrumCode, 1u);
    EXPECT_EQ(s.modeByte, RecModeUp);
    EXPECT_EQ(s.recStep, 10u);
    EXPECT_DOUBLE_EQ(SnapshotSample().depth, 12.345);
    EXPECT_DOUBLE_EQ(SnapshotSample().speed, -2.5);
    EXPECT_EQ(SnapshotSample().elapsedText, "100:00:00");
    EXPECT_EQ(Bytes(block1.begin(), block1.begin() + 512), SampleBlock512(42));
    EXPECT_EQ(theApp.run.readPos, 540);
    EXPECT_TRUE(ReadAt(theApp.run.readPos)) << "the last record reads too";
}

TEST_F(RecordReader, ModeComesFromTheHeadersLogMode)
{
    WriteFile({Record(1000, 0)});
    struct Row
    {
        int logMode;
        std::uint8_t before;
        std::uint8_t mode;
        // The header's numbers are not those of the mode byte: header 10 is time, 11 is Up and 12
        // is Down. An unknown number such as 22 leaves the earlier mode byte, here 11, in place.
        // In time mode the step is 5 whatever the header holds.
        std::uint32_t step;
    } rows[] = {{10, 0, RecModeTime, 5}, {11, 0, RecModeUp, 20}, {12, 0, RecModeDown, 20}, {22, 11, 11, 20}};
    for (const auto& r : rows) {
        UpdateWellHeader([&](WellHeaderBlock& block) {
            block.LogMode = r.logMode;
            block.step = 20;
        });
        UpdateAcqState([&](AcquisitionState& block) { block.modeByte = r.before; });
        ASSERT_TRUE(ReadAt(0));
        EXPECT_EQ(SnapshotAcqState().modeByte, r.mode) << r.logMode;
        EXPECT_EQ(SnapshotAcqState().recStep, r.step) << r.logMode;
    }
}

TEST_F(RecordReader, LiveFramesKeepTheLiveDepth)
{
    WriteFile({Record(5000, 1)});
    // With this link state live frames own the sample's depth, so the replayed 5.0 m goes to
    // replayDepth alone.
    theApp.link.linkState = 255;
    UpdateSample([&](SampleBlock& block) { block.depth = 77.0; });
    ASSERT_TRUE(ReadAt(0));
    EXPECT_DOUBLE_EQ(SnapshotSample().depth, 77.0);
    EXPECT_DOUBLE_EQ(SnapshotAcqState().replayDepth, 5.0);
}

TEST_F(RecordReader, MissingFileIsReported)
{
    // No file was written in this test, so opening it fails with ENOENT, and that reason must
    // appear in the box together with the path.
    EXPECT_FALSE(ReadAt(0));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Trouble opening file.\n" + dataPath + "\n" + std::strerror(ENOENT));
    EXPECT_EQ(boxes.Last().flags & MB_ICONSTOP, static_cast<unsigned>(MB_ICONSTOP));
}

} // namespace
