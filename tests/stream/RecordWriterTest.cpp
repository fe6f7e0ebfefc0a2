/*
 * Drives CToolsStream::WriteDataFile on a run file and checks the bytes, the counters in
 * theApp.run and what reaches the sinks. The fixture fills the shared sample, readback and
 * spectrum blocks, StartRecording opens the run, and a write turns the blocks' present state into
 * one record. Records() then decodes the file from its first byte, so a record of the wrong length
 * throws the ones behind it out of step. With the fixture's 512-byte spectrum a record takes 540
 * bytes, which is where the 540 in the size checks comes from.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <sys/resource.h>
#include <thread>

#include "StreamFixture.h"
#include "stream/DataRecord.h"

namespace {

class RecordWriter : public StreamTest
{
protected:
    void SetUp() override
    {
        StreamTest::SetUp();
        UpdateSample([&](SampleBlock& block) { block.speed = -3.219; });
        UpdateReadback([&](LoggerReadback& rb) {
            rb.nGamma = 321;
            rb.hvRaw = 120;
            rb.spectrumMode = 1;
            rb.spectrumBytes = 512;
        });
        const Bytes block = SampleBlock512();
        // Spectra takes the lock as its argument, so the shared buffer is filled while the lock is
        // held, here until SetUp returns.
        const BlocksLock lock;
        std::copy(block.begin(), block.end(), theApp.Spectra(lock).pSpectrumBuf1.begin());
    }

    // Walks the file by the length the decoder reports for each record. If `blocks` is given, it
    // gets the first spectrum block per record, trimmed from the 1024-byte buffer to the size its
    // spectrum code stands for; a code without a block gives an empty entry.
    std::vector<DataRecord> Records(std::vector<Bytes>* blocks = nullptr)
    {
        const Bytes file = FileBytes();
        std::vector<DataRecord> out;
        std::size_t at = 0;
        while (at < file.size()) {
            DataRecord r;
            Bytes b1(1024), b2(1024);
            std::size_t length = 0;
            EXPECT_EQ(DecodeDataRecord(std::span(file).subspan(at), r, b1, b2, length), RecordStatus::Ok);
            // A decode that reports no length would leave `at` in place and loop forever. EXPECT
            // above does not leave the function, so the walk has to end here.
            if (length == 0) {
                break;
            }
            out.push_back(r);
            if (blocks) {
                blocks->push_back(Bytes(b1.begin(), b1.begin() + RecordBlockBytes(r.spectrumCode)));
            }
            at += length;
        }
        return out;
    }

    // Must stay declared before `stream`, whose initialiser uses it: members are built in order of
    // declaration and destroyed in reverse.
    RecordingSinks sinks;
    CToolsStream stream{sinks.All()};
};

TEST_F(RecordWriter, WritesTheCurrentSampleAsOneRecord)
{
    StartRecording();
    stream.WriteDataFile(12.3456);
    std::vector<Bytes> blocks;
    const auto records = Records(&blocks);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(FileBytes().size(), 540u);
    EXPECT_EQ(records[0].depthMm, 12346); // 12345.6 mm to the nearest
    // Unlike the depth, the speed is cut towards zero: -3.219 * 100 is -321.9, stored as -321 and
    // not -322.
    EXPECT_EQ(records[0].speed100, -321);
    EXPECT_EQ(records[0].nGamma, 321);
    EXPECT_EQ(records[0].autoTemp, 1);
    EXPECT_EQ(records[0].hvRaw, 120);
    EXPECT_EQ(records[0].format, 2);
    EXPECT_EQ(records[0].spectrumCode, 1);
    EXPECT_EQ(blocks[0], SampleBlock512());
    EXPECT_EQ(theApp.run.writePos, 540);
    EXPECT_DOUBLE_EQ(theApp.run.lastWrittenDepth, 12.3456);
}

TEST_F(RecordWriter, FirstRecordPatchesTheStartDepthOnce)
{
    StartRecording();
    stream.WriteDataFile(12.3456);
    stream.WriteDataFile(12.5);
    // Two records, one call: the second write finds firstRecordPending already cleared, so the
    // header keeps the depth of the first, 12346 mm.
    ASSERT_EQ(sinks.startDepths.size(), 1u);
    EXPECT_EQ(sinks.startDepths[0].first, SnapshotPaths().headerPath);
    EXPECT_EQ(sinks.startDepths[0].second, 12346);
    EXPECT_FALSE(theApp.run.firstRecordPending);
    EXPECT_EQ(Records().size(), 2u);
}

TEST_F(RecordWriter, StartDepthReachesTheHeaderFile)
{
    // Uses a stream of its own with the real patcher in the fourth sink, so the depth lands in the
    // header file and not just in the recording sink. The sign must survive: -1.5 m becomes -1500.
    IniHeaderPatcher patcher;
    CToolsStream withIni({&sinks, nullptr, nullptr, &patcher});
    StartRecording();
    withIni.WriteDataFile(-1.5);
    std::ifstream in(SnapshotPaths().headerPath);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("[WellInfo]"), std::string::npos) << text;
    EXPECT_NE(text.find("Startdepth=-1500"), std::string::npos) << text;
}

TEST_F(RecordWriter, GridDepthsKeepTheirMillimetres)
{
    StartRecording();
    for (int k = 1; k <= 5; ++k) {
        // -0.1 has no exact binary form, so a sum may fall just under its millimetre; cutting
        // instead of rounding could then store a depth one too low.
        stream.WriteDataFile(100.0 + k * -0.1);
    }
    std::vector<std::int32_t> depths;
    for (const auto& r : Records()) {
        depths.push_back(r.depthMm);
    }
    EXPECT_EQ(depths, (std::vector<std::int32_t>{99900, 99800, 99700, 99600, 99500}));
}

TEST_F(RecordWriter, SpectrumCodeSaysExactlyWhatFollows)
{
    struct Row
    {
        std::uint8_t mode;
        std::uint16_t bytes;
        // Modes 1 and 2 carry a block and get its code; the other four rows have no bytes and must
        // be coded 0, or the reader would look for a block that is not there.
        std::uint8_t code;
    } rows[] = {{1, 512, 1}, {2, 1024, 2}, {0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {6, 0, 0}};
    StartRecording();
    for (const auto& r : rows) {
        UpdateReadback([&](LoggerReadback& rb) {
            rb.spectrumMode = r.mode;
            rb.spectrumBytes = r.bytes;
        });
        stream.WriteDataFile(1.0);
    }
    const auto records = Records();
    ASSERT_EQ(records.size(), std::size(rows)) << "the reader stays in step with every record";
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].spectrumCode, rows[i].code) << "mode " << int(rows[i].mode);
    }
    // 28 bytes of each record are not spectrum: 28 + 512 = 540, 28 + 1024 = 1052, and four records
    // of 28 without a block, 1704 in all.
    EXPECT_EQ(FileBytes().size(), 540u + 1052u + 4 * 28u);
}

TEST_F(RecordWriter, NothingIsWrittenToAClosedFile)
{
    StartRecording();
    stream.WriteDataFile(1.0);
    theApp.pDataFile->Close();
    stream.WriteDataFile(2.0);
    EXPECT_EQ(FileBytes().size(), 540u);
    // A write after the close is dropped quietly; it does not count as a write error.
    EXPECT_TRUE(sinks.failures.empty());
}

TEST_F(RecordWriter, CloseWhileRecordsAreWrittenLeavesOnlyWholeRecords)
{
    StartRecording();
    std::atomic<int> calls{0};
    std::atomic<bool> stop{false};
    std::thread receiver([&] {
        while (!stop) {
            stream.WriteDataFile(1.0 + calls * 0.1);
            // Counted after the write returns, so `calls` never runs ahead of the finished writes.
            // The lower bound of 200 records rests on this.
            ++calls;
        }
    });
    while (calls < 200) {
        std::this_thread::yield();
    }
    theApp.pDataFile->Close();
    // Read after Close, so one write may have reached the file without being counted yet; hence
    // the + 1 in the upper bound.
    const int atClose = calls;
    // Keeps the receiver writing for 100 more calls, to show that the closed file does not grow.
    while (calls < atClose + 100) {
        std::this_thread::yield();
    }
    stop = true;
    receiver.join();

    const Bytes file = FileBytes();
    EXPECT_EQ(file.size() % 540, 0u);
    EXPECT_GE(file.size() / 540, 200u);
    EXPECT_LE(file.size() / 540, static_cast<std::size_t>(atClose) + 1) << "nothing after the close";
    EXPECT_EQ(Records().size(), file.size() / 540);
}

TEST_F(RecordWriter, AppendsBehindAnExistingRun)
{
    StartRecording();
    stream.WriteDataFile(1.0);
    theApp.pDataFile->Close();
    StartRecording();
    stream.WriteDataFile(2.0);
    const auto records = Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].depthMm, 2000);
}

TEST_F(RecordWriter, WriteErrorStopsTheRecordingWithOneMessage)
{
    // /dev/full is the Linux device that refuses writes with "No space left on device". Opening it
    // directly goes round StartRecording, so the two flags a recording needs are set by hand
    // below.
    ASSERT_TRUE(theApp.pDataFile->Open("/dev/full", false, RunFileWholeRecordsEnd));
    theApp.run.firstRecordPending = true;
    theApp.pStateFlags->recording = true;
    stream.WriteDataFile(1.0);
    stream.WriteDataFile(2.0);
    ASSERT_EQ(sinks.failures.size(), 1u);
    EXPECT_NE(sinks.failures[0].find("Trouble writing file."), std::string::npos);
    EXPECT_NE(sinks.failures[0].find("No space left on device"), std::string::npos) << sinks.failures[0];
    EXPECT_TRUE(theApp.pDataFile->HasFailed());
    // The position must not move for a record that did not get written.
    EXPECT_EQ(theApp.run.writePos, 0);
}

TEST_F(RecordWriter, PartialRecordIsCutOffAndNothingFollowsIt)
{
    StartRecording();
    // A disk that takes 1000 bytes: the second record only half fits.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the limit raises SIGXFSZ, which by default kills the process. Ignored, it lets
    // the write fail with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old;
    // Only the soft limit is lowered, so it can be raised again. The first record takes 540 bytes,
    // leaving 460 for the second; those must be cut off again.
    limit.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    stream.WriteDataFile(1.0);
    stream.WriteDataFile(2.0);
    stream.WriteDataFile(3.0);
    // The limit holds for the whole process, so it is put back before the checks.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(FileBytes().size(), 540u);
    const auto records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].depthMm, 1000);
    EXPECT_EQ(sinks.failures.size(), 1u);
    EXPECT_EQ(theApp.run.writePos, 540);
}

TEST_F(RecordWriter, ElapsedTimeKeepsTheFractionsOfAMillisecond)
{
    StartRecording();
    stream.WriteDataFile(1.0); // the first record starts the time base
    // Sets the reference 1500.1 ms back. 1500 ms are counted and the reference moves by just that,
    // so the odd 0.1 ms stays for the next record instead of being lost.
    const std::int64_t start = CZEV_App::SteadyNowNs() - 1'500'100'000;
    theApp.run.elapsedRef = start;
    stream.WriteDataFile(2.0);
    const std::uint32_t elapsed = theApp.run.elapsedMs;
    // 1.5 s and whatever a loaded machine took between the two lines above.
    EXPECT_GE(elapsed, 1500u);
    EXPECT_LT(elapsed, 2500u);
    EXPECT_EQ(theApp.run.elapsedRef - start, static_cast<std::int64_t>(elapsed) * 1'000'000)
        << "the reference moves by the whole milliseconds counted";
    EXPECT_EQ(theApp.run.elapsedMsCopy, elapsed);
    EXPECT_EQ(SnapshotSample().elapsedText, "00:00:01");
    EXPECT_EQ(Records().back().elapsedMs, elapsed);
}

TEST_F(RecordWriter, StackingRunRewritesItsSingleRecord)
{
    UpdateParams([&](AcquisitionParams& block) { block.recordingMode = RecModeStacking; });
    StartRecording(true);
    theApp.run.stackCount = 1;
    stream.WriteDataFile(5.0);
    // The second pass writes over the first from the start of the file: one record with the newer
    // values, and writePos stays at 540 instead of reaching 1080.
    theApp.run.stackCount = 2;
    UpdateReadback([&](LoggerReadback& rb) { rb.nGamma = 999; });
    stream.WriteDataFile(5.5);
    const auto records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].nGamma, 999);
    EXPECT_EQ(records[0].depthMm, 5500);
    EXPECT_EQ(theApp.run.writePos, 540);
    EXPECT_EQ(sinks.PostsOf(Notify::StackingComplete), 0);
}

} // namespace
