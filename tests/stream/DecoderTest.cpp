/*
 * Feeds hand-built status, depth and spectrum records to a CToolsStream and checks what they leave
 * in the shared blocks, the run's data file and the recorded outputs. The fixture turns a depth in
 * metres into a spectrum record and reads the data file back as depths in millimetres, so a test
 * can compare grid depths directly. The depth-run tests set the recording mode first, then mix
 * StartRecording with spectrum and depth frames. Mode, run flags, counters and data file are
 * shared state, so the order of these calls is part of each case, and loops reset what an earlier
 * pass left.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "StreamFixture.h"
#include "platform/ByteLayout.h"
#include "stream/DataRecord.h"

namespace {

// Gives each test a stream wired to recording sinks, plus helpers that read results back from the
// shared state. The helpers return copies or plain integers, so a test can compare them after the
// next frame has changed the buffers.
class Decoders : public StreamTest
{
protected:
    // Walks the data file record by record: each successful decode reports the length of its
    // record, and that length leads to the start of the next one. The records differ in size with
    // their spectrum code, so the positions cannot be computed in advance.
    std::vector<std::int32_t> RecordedDepthsMm()
    {
        const Bytes file = FileBytes();
        std::vector<std::int32_t> out;
        std::size_t at = 0;
        while (at < file.size()) {
            DataRecord r;
            Bytes b1(1024), b2(1024);
            std::size_t length = 0;
            // The walk ends at the first record that does not decode, so a damaged or cut record
            // shows up as a list that is shorter than expected.
            if (DecodeDataRecord(std::span(file).subspan(at), r, b1, b2, length) != RecordStatus::Ok) {
                break;
            }
            out.push_back(r.depthMm);
            at += length;
        }
        return out;
    }

    // Sets the command that the status decoder compares with the echo in a status frame. In {0x01,
    // 0x20, 0xDC, 0x05, 0x00, 0x50, 90, 0} the bytes DC 05 are 1500 and 00 50 are 20480, low byte
    // first, followed by the voltage 90.
    static void SetLastCommand1(const std::array<std::uint8_t, 8>& command)
    {
        const BlocksLock lock;
        theApp.LastSent(lock).pCmd1Buffer = command;
    }

    // The head of the spectrum buffer that a live frame fills.
    static Bytes FirstSpectrumBuffer(std::size_t bytes)
    {
        // The bytes are copied while the lock is held, so the caller can compare them without
        // holding it. The count must not exceed the size of the buffer.
        const BlocksLock lock;
        const auto& buffer1 = theApp.Spectra(lock).pSpectrumBuf1;
        return Bytes(buffer1.begin(), buffer1.begin() + static_cast<std::ptrdiff_t>(bytes));
    }

    std::vector<std::int32_t> ShownDepthsMm() const
    {
        std::vector<std::int32_t> out;
        for (double d : sinks.ShownDepths()) {
            // Rounding matters here: a depth such as 99.9 has no exact double, and a product just
            // below 99900 would be cut to 99899 by a plain cast.
            out.push_back(static_cast<std::int32_t>(std::lround(d * 1000.0)));
        }
        return out;
    }

    // A spectrum frame at `depth` metres (counter = depth x 100 at 1 count/cm).
    Bytes Spectrum(std::uint8_t nibble, double depth, std::int16_t speed, std::uint8_t steps = 0,
                   std::uint16_t seed = 7)
    {
        SpectrumFrameSpec s;
        s.status = nibble;
        // Rounded for the same reason as in ShownDepthsMm: 99.63 m has to become 9963 counts, not
        // 9962.
        s.counter = static_cast<std::int32_t>(std::lround(depth * 100.0));
        s.speed = speed;
        s.stepsCrossed = steps;
        // The seed makes spectra distinguishable, so a test can tell which frame's block ended up
        // in a record or on the display.
        s.block = SampleBlock512(seed);
        return SpectrumRecord(s);
    }

    // Must stay declared before the stream: members are initialised in the order of their
    // declaration, and the stream's initialiser calls sinks.All().
    RecordingSinks sinks;
    CToolsStream stream{sinks.All()};
};

// --- status frames ---

TEST_F(Decoders, StatusFrameFillsTheReadbackAndTheSample)
{
    // The low nibble of the status byte is the logger's mode, here 11. The counter 1234 reads as
    // 12.34 m at one count per centimetre, and the speed -250 as -2.5 m/min.
    Bytes r = StatusRecord(0x5B, 1234, -250);
    PutLE(r, 1, 1500, 2);
    PutLE(r, 3, 20480, 2);
    r[5] = 90;
    r[6] = 20;
    r[7] = 30;
    PutLE(r, 8, 1000, 2);
    // The bytes were changed after StatusRecord had built the frame, so the sum has to be renewed.
    // Otherwise the decoder would take the path for a wrong sum and leave the readback alone.
    ResumStatus(r);
    // Words and voltage equal the ones put into the frame above, so no command 1 may be sent
    // again.
    SetLastCommand1({0x01, 0x20, 0xDC, 0x05, 0x00, 0x50, 90, 0});
    stream.DecodeStatusFrame(r);

    const LoggerReadback rb = SnapshotReadback();
    EXPECT_EQ(rb.status, 0x5B);
    EXPECT_EQ(rb.echoWordReadback, 1500);
    EXPECT_EQ(rb.echoScaleReadback, 20480);
    EXPECT_EQ(rb.voltageReadback, 90);
    EXPECT_EQ(rb.upGainReadback, 20);
    EXPECT_EQ(rb.downDriveReadback, 30);
    EXPECT_EQ(rb.intervalReadback, 1000);
    EXPECT_EQ(rb.verifyStatus, 1);
    EXPECT_EQ(rb.newFrame, 1);
    // A status frame raises newFrame but not newDataFrame; the two flags tell the kinds of frame
    // apart.
    EXPECT_EQ(rb.newDataFrame, 0);
    EXPECT_DOUBLE_EQ(SnapshotAcqState().liveDepth, 12.34);
    EXPECT_DOUBLE_EQ(SnapshotSample().speed, -2.5);
    EXPECT_EQ(SnapshotSample().voltageText, "98");
    EXPECT_EQ(SnapshotSample().currentText, "120");
    EXPECT_EQ(SnapshotAcqState().frameStatus, 0);
    EXPECT_EQ(sinks.cmd1, 0) << "the echo matches";
    EXPECT_EQ(sinks.refreshes, std::vector<int>{0x402});
    EXPECT_EQ(sinks.PostsOf(Notify::StatusFrame), 1);
    EXPECT_EQ(sinks.posts[0].first, g_published.hwndCommPage.load());
    EXPECT_TRUE(sinks.shown.empty());
}

TEST_F(Decoders, EveryStatusFrameWithAnotherEchoResendsTheEncoderCommand)
{
    SetLastCommand1({0x01, 0x20, 0xDC, 0x05, 0x00, 0x50, 90, 0});
    Bytes r = StatusRecord(12);
    PutLE(r, 1, 1500, 2);
    PutLE(r, 3, 20480, 2);
    r[5] = 91; // voltage differs
    ResumStatus(r);
    // The same frame is decoded twice to show that there is no memory of an earlier resend: as
    // long as the voltage echo is 91 instead of 90, each status frame sends command 1 again.
    stream.DecodeStatusFrame(r);
    stream.DecodeStatusFrame(r);
    EXPECT_EQ(sinks.cmd1, 2);
    // With the echo back at 90 the count stays at 2, so a matching frame ends the resending.
    r[5] = 90;
    ResumStatus(r);
    stream.DecodeStatusFrame(r);
    EXPECT_EQ(sinks.cmd1, 2);
}

TEST_F(Decoders, StatusFrameWithAWrongSumOnlyMarksTheError)
{
    // The status byte 0xCC has both alarm bits set and the counter is not zero. Empty alerts and a
    // live depth of 0 therefore show that no content of the frame was used.
    Bytes r = StatusRecord(0xCC, 5000);
    // One flipped bit without a new sum is enough to make the frame fail. The display is still
    // refreshed, because the error mark in frameStatus has to become visible.
    r[18] ^= 1;
    stream.DecodeStatusFrame(r);
    EXPECT_EQ(SnapshotAcqState().frameStatus, 8);
    EXPECT_EQ(sinks.refreshes, std::vector<int>{0x402});
    EXPECT_TRUE(sinks.posts.empty());
    EXPECT_TRUE(sinks.alerts.empty());
    EXPECT_EQ(SnapshotAcqState().liveDepth, 0.0);
}

TEST_F(Decoders, AlarmBitsRaiseTheirAlerts)
{
    // Bit 0x40 raises alert 0 and bit 0x80 raises alert 1. The third frame has both bits, so it
    // adds 0 and then 1, which gives the list 0, 1, 0, 1.
    stream.DecodeStatusFrame(StatusRecord(0x40 | 12));
    stream.DecodeStatusFrame(StatusRecord(0x80 | 12));
    stream.DecodeStatusFrame(StatusRecord(0xC0 | 12));
    EXPECT_EQ(sinks.alerts, (std::vector<int>{0, 1, 0, 1}));
}

// --- the recording decision ---

struct DecisionRow
{
    const char* name;
    int recordingMode;
    std::uint8_t nibble;
    std::int16_t speedCount; // 100 counts are 1 m/min; positive is downwards
    bool recording;
    bool suspended;
    bool shown;
    bool recorded;
    bool wrongDirection;
};

// Joins the fixture with the table rows, so each row runs as a test of its own with a fresh stream
// and fresh sinks.
class RecordingDecision : public Decoders, public ::testing::WithParamInterface<DecisionRow>
{
};

TEST_P(RecordingDecision, ShowsAndRecordsTheSampleOrNot)
{
    const auto& row = GetParam();
    // The mode of the run is set before the frame arrives, since the decoder weighs the frame's
    // nibble against it.
    UpdateParams([&](AcquisitionParams& block) { block.recordingMode = row.recordingMode; });
    if (row.recording) {
        StartRecording(row.recordingMode == RecModeStacking);
    }
    // Set after StartRecording, so that the value of the row holds whatever the start does to the
    // flag.
    theApp.pStateFlags->recordingSuspended = row.suspended;
    stream.DecodeSpectrumFrame(Spectrum(row.nibble, 50.0, row.speedCount));
    // One frame gives at most one sample here, because Spectrum() reports no crossed steps by
    // default and there is nothing to fill.
    EXPECT_EQ(sinks.shown.size(), row.shown ? 1u : 0u);
    EXPECT_EQ(RecordedDepthsMm().size(), row.recorded ? 1u : 0u);
    EXPECT_EQ(theApp.run.wrongDirection.load(), row.wrongDirection);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RecordingDecision,
    ::testing::Values(
        // name, mode, logger mode, speed, recording, suspended -> shown, recorded, wrong direction
        DecisionRow{"TimeRecording", 12, 12, 0, true, false, true, true, false},
        DecisionRow{"TimeNotRecording", 12, 12, 0, false, false, true, false, false},
        DecisionRow{"TimeSuspended", 12, 12, -900, true, true, true, false, false},
        DecisionRow{"DownGoingDown", 11, 11, 500, true, false, true, true, false},
        DecisionRow{"DownStanding", 11, 11, 0, true, false, true, true, false},
        DecisionRow{"DownSlightlyUp", 11, 11, -40, true, false, true, true, false},
        DecisionRow{"DownGoingUp", 11, 11, -60, true, false, false, false, true},
        DecisionRow{"DownGoingDownNotRecording", 11, 11, 500, false, false, true, false, false},
        DecisionRow{"DownSuspended", 11, 11, 500, true, true, false, false, false},
        DecisionRow{"UpGoingUp", 10, 10, -500, true, false, true, true, false},
        DecisionRow{"UpSlightlyDown", 10, 10, 40, true, false, true, true, false},
        DecisionRow{"UpGoingDown", 10, 10, 60, true, false, false, false, true},
        DecisionRow{"StackingAnsweredAsTime", 13, 12, 0, true, false, true, true, false},
        DecisionRow{"DownRunLoggerInUp", 11, 10, -500, true, false, false, false, false},
        DecisionRow{"TimeRunLoggerInDown", 12, 11, 500, true, false, false, false, false},
        DecisionRow{"UpRunLoggerStopped", 10, 0, -500, true, false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Decoders, StandingCableHoldsTheElapsedTime)
{
    UpdateParams([&](AcquisitionParams& block) { block.recordingMode = RecModeDown; });
    // A small marker value that a real time reference exceeds, so any change by the decoder is
    // visible.
    theApp.run.elapsedRef = 1;
    // At 0.05 m/min the cable counts as standing and the reference is moved forward, which keeps
    // the elapsed time from growing. At 5 m/min, further down, the marker stays as it was.
    stream.DecodeSpectrumFrame(Spectrum(11, 10.0, 5)); // 0.05 m/min
    EXPECT_GT(theApp.run.elapsedRef.load(), 1);
    theApp.run.elapsedRef = 1;
    stream.DecodeSpectrumFrame(Spectrum(11, 10.0, 500));
    EXPECT_EQ(theApp.run.elapsedRef.load(), 1);
    UpdateParams([&](AcquisitionParams& block) { block.recordingMode = RecModeTime; });
    stream.DecodeSpectrumFrame(Spectrum(12, 10.0, 0));
    EXPECT_EQ(theApp.run.elapsedRef.load(), 1) << "the time mode never holds it";
}

// --- the depth-step fill ---

TEST_F(Decoders, UpRunFillsEachCrossedStepAndPutsItsOwnSampleOnTheGrid)
{
    UpdateParams([&](AcquisitionParams& block) { block.recordingMode = RecModeUp; });
    // This frame comes before the recording starts. It supplies the previous depth of 100.00 m and
    // the spectrum with seed 100 that the filled steps will carry.
    stream.DecodeSpectrumFrame(Spectrum(10, 100.0, -500, 0, 100));
    StartRecording();
    // Clears the wait for a first record, so the next frame is handled as one in the middle of a
    // run.
    theApp.run.firstRecordPending = false;
    sinks.shown.clear();
    // With a 10 cm step and three steps crossed upwards from 100.00, the fill gives 99.90, 99.80
    // and 99.70. The frame's own depth of 99.63 is then put on the next grid depth, 99.60, and
    // that value, not 99.63, becomes the previous frame depth.
    stream.DecodeSpectrumFrame(Spectrum(10, 99.63, -500, 3, 200));
    EXPECT_EQ(ShownDepthsMm(), (std::vector<std::int32_t>{99900, 99800, 99700, 99600}));
    EXPECT_EQ(RecordedDepthsMm(), (std::vector<std::int32_t>{99900, 99800, 99700, 99600}));
    EXPECT_NEAR(stream.PreviousFrameDepth(), 99.6, 1e-9);
    // Crossed steps mean that the cable passed grid depths faster than spectra arrived, and the
    // overrun flag reports it.
    EXPECT_EQ(SnapshotAcqState().overrun, 1);
    // The filled steps carry the previous frame's spectrum, the own sample its own.
    EXPECT_EQ(sinks.shown[0].buffer1Head[12], 100);
    EXPECT_EQ(sinks.shown[2].buffer1Head[12], 100);
    EXPECT_EQ(sinks.shown[3].buffer1Head[12], 200);
}

// The depth frames between two spectrum frames repeat the last one's count
// of crossed steps. A count that another mode left is none: a time frame
// carries its interval in those bytes (1000 ms reads as 3 steps of 232 cm),
// and steps a Down run skipped say nothing of an Up run starting at rest.
TEST_F(Decoders, ACableAtRestShowsAnOverrunOnlyForStepsItsOwnModeSkipped)
{
    // One pair of frames: a spectrum frame that leaves a count of crossed steps behind, then depth
    // frames at rest in a mode that may differ from it.
    struct Row
    {
        const char* what;
        std::uint8_t spectrumMode;
        std::uint8_t byte3, byte4; // step (cm) and steps crossed, or the interval
        std::uint8_t depthMode;
        int overrun;
    };
    const Row rows[] = {
        {"time frame of 1000 ms, then Down at rest", 12, 0xE8, 0x03, 11, 0},
        {"time frame of 500 ms, then Up at rest", 12, 0xF4, 0x01, 10, 0},
        {"Down frame that skipped 2 steps, then Up at rest", 11, 10, 2, 10, 0},
        {"Down frame that skipped none, Down at rest", 11, 10, 0, 11, 0},
        {"Down frame that skipped 2 steps, Down at rest", 11, 10, 2, 11, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row needs its own decoder, because the remembered step count is exactly what is
        // under test and must not come from the row before.
        CToolsStream decoder(sinks.All());
        UpdateParams([&](AcquisitionParams& block) { block.recordingMode = row.spectrumMode; });
        SpectrumFrameSpec s;
        s.status = row.spectrumMode;
        // The depth frames below repeat this count of 5000 at speed 0, so the cable has not moved
        // and no step can be filled.
        s.counter = 5000;
        s.stepCm = row.byte3;
        s.stepsCrossed = row.byte4;
        decoder.DecodeSpectrumFrame(SpectrumRecord(s));

        UpdateParams([&](AcquisitionParams& block) { block.recordingMode = row.depthMode; });
        theApp.link.directionDown = row.depthMode == RecModeDown;
        StartRecording();
        // Three frames in a row, because the flag has to stay the same with each repeated depth
        // frame and not just be right on the first.
        for (int frame = 0; frame < 3; ++frame) {
            decoder.DecodeDepthFrame(DepthRecord(row.depthMode, 5000, 0));
            EXPECT_EQ(SnapshotAcqState().overrun, row.overrun) << "depth frame " << frame;
        }
        EXPECT_TRUE(RecordedDepthsMm().empty());
        theApp.pDataFile->Close();
        // The file is closed and then removed, so records of one row cannot be read back in the
        // next.
        std::filesystem::remove(dataPath);
    }
}

TEST_F(Decoders, AShownSampleKeepsItsSpectrumWhenTheNextFrameArrives)
{
    stream.DecodeSpectrumFrame(Spectrum(12, 5.0, 0, 0, 100));
    stream.DecodeSpectrumFrame(Spectrum(12, 5.0, 0, 0, 200));
    // The sinks keep the shown samples themselves, so the first one can be examined after the
    // second frame has been decoded.
    ASSERT_EQ(sinks.kept.size(), 2u);
    // A display draws later, on another thread: by then the shared buffer
    // holds the second spectrum, and the first sample must still hold its own.
    const DisplayedSample& first = *sinks.kept[0];
    EXPECT_EQ(Bytes(first.block1.begin(), first.block1.begin() + 512), SampleBlock512(100));
    EXPECT_EQ(first.block1.size(), kDisplayedBlockBytes);
    EXPECT_EQ(Bytes(sinks.kept[1]->block1.begin(), sinks.kept[1]->block1.begin() + 512), SampleBlock512(200));
}

TEST_F(Decoders, FineEncoderStepIsTheDepthIntervalNotTheDoubledOneTheLoggerWasSent)
{
    // 3500 pulses on a 500 mm wheel give 280 counts per cm: the logger got half
    // the scale and a 20 cm interval for a 10 cm grid, and reports step 20.
    UpdateParams([&](AcquisitionParams& block) {
        block.pulsResolution = 3500;
        block.recordingMode = RecModeDown;
    });
    SpectrumFrameSpec s;
    s.status = RecModeDown;
    s.stepCm = 20;
    s.speed = 500;
    s.block = SampleBlock512(100);
    s.counter = 1000;
    // Puts the previous depth at 10.00 m before the recording starts, so the fill below counts
    // from there.
    stream.DecodeSpectrumFrame(SpectrumRecord(s));
    StartRecording();
    theApp.run.firstRecordPending = false;
    sinks.shown.clear();
    // The frame at 10.37 m reports three crossed steps. On the 10 cm grid they fill 10.10, 10.20
    // and 10.30, and the own sample goes to 10.40. Using the reported step of 20 cm would spread
    // the same three steps over 10.20, 10.40 and 10.60.
    s.counter = 1037;
    s.stepsCrossed = 3;
    stream.DecodeSpectrumFrame(SpectrumRecord(s));
    EXPECT_EQ(SnapshotAcqState().stepCm, 10);
    EXPECT_EQ(RecordedDepthsMm(), (std::vector<std::int32_t>{10100, 10200, 10300, 10400}));
}

TEST_F(Decoders, DepthFramesFillOnlyStepsPassedAndNeverTwice)
{
    UpdateParams([&](AcquisitionParams& block) { block.recordingMode = RecModeDown; });
    theApp.link.directionDown = true;
    StartRecording();
    stream.DecodeSpectrumFrame(Spectrum(11, 100.0, 500)); // first record of the run
    // Three crossed steps fill 100.10 to 100.30, and the own sample at 100.38 takes 100.40. That
    // is the last grid depth recorded, so the depth frames below start from 100.50.
    stream.DecodeSpectrumFrame(Spectrum(11, 100.38, 500, 3));
    ASSERT_EQ(RecordedDepthsMm(), (std::vector<std::int32_t>{100000, 100100, 100200, 100300, 100400}));

    stream.DecodeDepthFrame(DepthRecord(11, 10045, 500)); // 100.45: step 100.50 not reached
    EXPECT_EQ(RecordedDepthsMm().size(), 5u);
    stream.DecodeDepthFrame(DepthRecord(11, 10062, 500)); // passes 100.50 and 100.60
    // The same count again must add nothing, and neither must 100.69, which is still short of
    // 100.70. The fill depends on the last recorded grid depth and not on the number of frames.
    stream.DecodeDepthFrame(DepthRecord(11, 10062, 500)); // nothing new
    stream.DecodeDepthFrame(DepthRecord(11, 10069, 500));
    EXPECT_EQ(RecordedDepthsMm(),
              (std::vector<std::int32_t>{100000, 100100, 100200, 100300, 100400, 100500, 100600}));

    // The next spectrum frame fills only what is left and takes the next step.
    stream.DecodeSpectrumFrame(Spectrum(11, 100.77, 500, 3));
    EXPECT_EQ(RecordedDepthsMm(), (std::vector<std::int32_t>{100000, 100100, 100200, 100300, 100400, 100500,
                                                             100600, 100700, 100800}));
    // What was shown and what was recorded must agree, so a step filled by a depth frame reaches
    // the display as well as the file.
    EXPECT_EQ(ShownDepthsMm(), RecordedDepthsMm());
}

TEST_F(Decoders, SpectrumReportingFewerStepsThanDepthFramesFilledStillMovesOn)
{
    UpdateParams([&](AcquisitionParams& block) { block.recordingMode = RecModeDown; });
    theApp.link.directionDown = true;
    StartRecording();
    stream.DecodeSpectrumFrame(Spectrum(11, 100.0, 500));
    stream.DecodeSpectrumFrame(Spectrum(11, 100.1, 500, 3)); // 100.1..100.3, own 100.4
    stream.DecodeDepthFrame(DepthRecord(11, 10072, 500));    // 100.5, 100.6, 100.7
    // The logger reports one step, while the depth frames since the last spectrum have already
    // filled three. Nothing is left to fill, yet the own sample must still move on to 100.80 and
    // not fall back to a depth at or before 100.70.
    stream.DecodeSpectrumFrame(Spectrum(11, 100.75, 500, 1));
    const auto depths = RecordedDepthsMm();
    ASSERT_EQ(depths.back(), 100800);
    // Strictly rising depths rule out both a duplicate and a step back, whichever frame wrote the
    // record.
    for (std::size_t i = 1; i < depths.size(); ++i) {
        EXPECT_GT(depths[i], depths[i - 1]) << "each grid depth once, in order";
    }
}

TEST_F(Decoders, DepthFrameAgainstTheRunDirectionFillsNothing)
{
    UpdateParams([&](AcquisitionParams& block) { block.recordingMode = RecModeDown; });
    theApp.link.directionDown = true;
    StartRecording();
    stream.DecodeSpectrumFrame(Spectrum(11, 100.0, 500));
    stream.DecodeSpectrumFrame(Spectrum(11, 100.38, 500, 3));
    const auto before = RecordedDepthsMm().size();
    // At 100.90 the frame lies beyond several unrecorded steps, so the depth alone would allow a
    // fill. The negative speed is what prevents it.
    stream.DecodeDepthFrame(DepthRecord(11, 10090, -500)); // moving up in a down run
    EXPECT_TRUE(theApp.run.wrongDirection);
    EXPECT_EQ(RecordedDepthsMm().size(), before);
    // Here the speed is right but 100.30 lies behind the last record at 100.40. The run has to
    // wait until the cable is back at its last depth, or the same grid depths would be recorded
    // again.
    stream.DecodeDepthFrame(DepthRecord(11, 10030, 500)); // behind the last record
    EXPECT_TRUE(theApp.run.wrongDirection);
    EXPECT_TRUE(theApp.run.waitLastDepth);
    EXPECT_EQ(RecordedDepthsMm().size(), before);
}

TEST_F(Decoders, DamagedSpectrumFrameDoesNotChangeTheBlockThatFilledStepsRecord)
{
    UpdateParams([&](AcquisitionParams& block) { block.recordingMode = RecModeDown; });
    theApp.link.directionDown = true;
    StartRecording();
    stream.DecodeSpectrumFrame(Spectrum(11, 100.0, 500, 0, 100));
    stream.DecodeSpectrumFrame(Spectrum(11, 100.18, 500, 1, 100)); // 100.1, own 100.2

    // Damaged in its mode byte: the sum no longer fits.
    Bytes damaged = Spectrum(11, 100.2, 500, 1, 200);
    damaged[21] = 0;
    stream.DecodeSpectrumFrame(damaged);
    Bytes wrongLength = Spectrum(11, 100.2, 500, 1, 200);
    wrongLength[21] = 2; // announces a 1024-byte block in a 539-byte record
    stream.DecodeSpectrumFrame(wrongLength);

    // The previous own sample is at 100.20, so 100.31 passes one step and the fill writes the
    // fourth record from the block kept in memory.
    stream.DecodeDepthFrame(DepthRecord(11, 10031, 500)); // passes 100.3
    const Bytes file = FileBytes();
    ASSERT_EQ(file.size(), 4 * RecordBytesFor(1)) << "four whole records with a 512-byte block";
    DataRecord r;
    Bytes b1(1024), b2(1024);
    std::size_t length = 0;
    // Three whole records are skipped to reach the filled one. This works because all four have
    // the same length: 28 bytes and a block of 512.
    ASSERT_EQ(DecodeDataRecord(std::span(file).subspan(3 * RecordBytesFor(1)), r, b1, b2, length),
              RecordStatus::Ok);
    EXPECT_EQ(r.depthMm, 100300);
    EXPECT_EQ(r.spectrumCode, 1);
    EXPECT_EQ(Bytes(b1.begin(), b1.begin() + 512), SampleBlock512(100));
}

TEST_F(Decoders, FirstRecordPendingMovesOnlyTheLogPoint)
{
    UpdateParams([&](AcquisitionParams& block) { block.recordingMode = RecModeDown; });
    theApp.link.directionDown = true;
    stream.DecodeSpectrumFrame(Spectrum(11, 100.0, 500));
    stream.DecodeSpectrumFrame(Spectrum(11, 100.2, 500, 1)); // own sample at 100.2
    // Recording starts after the spectrum frames, so the run has no record of its own yet when the
    // depth frame arrives.
    StartRecording();
    sinks.shown.clear();
    stream.DecodeDepthFrame(DepthRecord(11, 10035, 500));
    EXPECT_TRUE(sinks.shown.empty());
    EXPECT_TRUE(RecordedDepthsMm().empty());
    // The depth frame at 100.35 passes 100.30. The log point moves there although nothing is shown
    // or written, since the first record of a run has to come with a spectrum frame.
    EXPECT_NEAR(theApp.run.lastLogPointDepth, 100.3, 1e-9);
}

TEST_F(Decoders, StepsPassedWhileTheFirstRecordWaitsAreRecordedByTheNextSpectrum)
{
    UpdateParams([&](AcquisitionParams& block) { block.recordingMode = RecModeDown; });
    theApp.link.directionDown = true;
    stream.DecodeSpectrumFrame(Spectrum(11, 100.0, 500));
    stream.DecodeSpectrumFrame(Spectrum(11, 100.2, 500, 1)); // own sample at 100.2
    StartRecording();
    sinks.shown.clear();
    stream.DecodeDepthFrame(DepthRecord(11, 10035, 500)); // passes 100.3, shows nothing
    // The skipped step is not lost: 100.30 is recorded first and the own sample at 100.38 goes to
    // 100.40. The start depth is reported once and names the first depth in the file, not the
    // depth of the frame that triggered the write.
    stream.DecodeSpectrumFrame(Spectrum(11, 100.38, 500, 1));
    EXPECT_EQ(RecordedDepthsMm(), (std::vector<std::int32_t>{100300, 100400}));
    EXPECT_EQ(ShownDepthsMm(), RecordedDepthsMm());
    ASSERT_EQ(sinks.startDepths.size(), 1u);
    EXPECT_EQ(sinks.startDepths[0].second, 100300);
}

// --- repaired short records ---

TEST_F(Decoders, OnlyARepairedShortRecordIsASampleOfItsOwn)
{
    UpdateParams([&](AcquisitionParams& block) { block.recordingMode = RecModeTime; });
    StartRecording();
    stream.DecodeSpectrumFrame(Spectrum(12, 20.0, 0)); // first record, at 20.00
    // 0x01 and the 0x81 further down differ in the top bit. That bit marks a repaired record and
    // makes the difference between a plain depth report and a sample.
    stream.DecodeDepthFrame(DepthRecord(12, 2050, 0, 0x01));
    EXPECT_EQ(RecordedDepthsMm().size(), 1u);
    EXPECT_DOUBLE_EQ(stream.PreviousFrameDepth(), 20.0) << "a plain depth record moves nothing";

    const int errors = theApp.run.errorFrameCount;
    stream.DecodeDepthFrame(DepthRecord(12, 2060, 0, 0x81));
    // The repaired sample is written at the previous frame's depth, 20.00, and not at its own
    // 20.60. Only afterwards does 20.60 become the previous depth.
    EXPECT_EQ(RecordedDepthsMm(), (std::vector<std::int32_t>{20000, 20000}));
    EXPECT_EQ(theApp.run.errorFrameCount, errors + 1);
    EXPECT_EQ(sinks.shown.back().buffer1Head, Bytes(16, 0)) << "its spectrum is gone";
    EXPECT_DOUBLE_EQ(stream.PreviousFrameDepth(), 20.6);
}

TEST_F(Decoders, RepairedRecordInADepthRunDoesNotRecordAGridDepthTwice)
{
    UpdateParams([&](AcquisitionParams& block) { block.recordingMode = RecModeDown; });
    theApp.link.directionDown = true;
    StartRecording();
    stream.DecodeSpectrumFrame(Spectrum(11, 30.0, 500));
    // At 30.04 the next step, 30.10, is not reached, so there is nothing to fill. The depth a
    // repaired sample would take is 30.00, and that one is already in the file.
    stream.DecodeDepthFrame(DepthRecord(11, 3004, 500, 0x81));
    EXPECT_EQ(RecordedDepthsMm(), std::vector<std::int32_t>{30000});
}

TEST_F(Decoders, RepairedRecordAfterAFillDoesNotGoBackToAGridDepthAlreadyRecorded)
{
    for (std::uint8_t nibble : {RecModeDown, RecModeUp}) {
        SCOPED_TRACE(int(nibble));
        theApp.pDataFile->Close();
        std::filesystem::remove(dataPath);
        // The stream lives through both passes. Without this reset the Up pass would start from
        // the depths that the Down pass left behind.
        stream.ResetFrameDepths();
        const bool down = nibble == RecModeDown;
        const double sign = down ? 1.0 : -1.0;
        const std::int16_t speed = down ? 500 : -500;
        UpdateParams([&](AcquisitionParams& block) { block.recordingMode = nibble; });
        theApp.link.directionDown = down;
        StartRecording();
        stream.DecodeSpectrumFrame(Spectrum(nibble, 30.0, speed));
        // One crossed step: in the Down pass it fills 30.10 and the own sample takes 30.20, in the
        // Up pass these are 29.90 and 29.80.
        stream.DecodeSpectrumFrame(Spectrum(nibble, 30.0 + sign * 0.15, speed, 1)); // 30.1, own 30.2
        // A cut spectrum frame beyond the next step: the fill records it, and
        // the previous frame's depth is not recorded a second time behind it.
        stream.DecodeDepthFrame(DepthRecord(
            nibble, static_cast<std::int32_t>(std::lround((30.0 + sign * 0.33) * 100)), speed, 0x81));
        const std::int32_t s = down ? 1 : -1;
        EXPECT_EQ(RecordedDepthsMm(),
                  (std::vector<std::int32_t>{30000, 30000 + s * 100, 30000 + s * 200, 30000 + s * 300}));
    }
}

TEST_F(Decoders, RepairedRecordWithoutRecordingShowsOnlyAfterAValidFrame)
{
    // No valid frame has come yet, so there is no sample that the repaired record could continue
    // and nothing may be shown.
    stream.DecodeDepthFrame(DepthRecord(12, 100, 0, 0x81));
    EXPECT_TRUE(sinks.shown.empty());
    stream.DecodeSpectrumFrame(Spectrum(12, 1.0, 0));
    sinks.shown.clear();
    stream.DecodeDepthFrame(DepthRecord(12, 200, 0, 0x81));
    EXPECT_EQ(sinks.shown.size(), 1u);
}

TEST_F(Decoders, RepairedRecordDecisionTable)
{
    // Inputs and results of one repaired record. While recording, suspension or a pending first
    // record blocks it whatever the number of valid frames; without recording, at least one valid
    // frame is needed to show it.
    struct Row
    {
        bool recording;
        bool suspended;
        bool firstPending;
        int validFrames;
        bool shown;
        bool recorded;
    } rows[] = {
        {true, false, false, 0, true, true},   {true, true, false, 5, false, false},
        {true, false, true, 5, false, false},  {false, false, false, 0, false, false},
        {false, false, false, 3, true, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.recording << r.suspended << r.firstPending << r.validFrames);
        theApp.pDataFile->Close();
        std::filesystem::remove(dataPath);
        sinks.shown.clear();
        ASSERT_TRUE(theApp.pDataFile->Open(dataPath, false, RunFileWholeRecordsEnd));
        // The flags are set by hand instead of through StartRecording, since the table needs
        // combinations that a normal start does not offer, such as recording with no first record
        // pending. The file is opened by hand for the same reason.
        theApp.pStateFlags->recording = r.recording;
        theApp.pStateFlags->recordingSuspended = r.suspended;
        theApp.run.firstRecordPending = r.firstPending;
        theApp.run.validFrameCount = r.validFrames;
        stream.DecodeDepthFrame(DepthRecord(12, 700, 0, 0x81));
        EXPECT_EQ(sinks.shown.size(), r.shown ? 1u : 0u);
        EXPECT_EQ(RecordedDepthsMm().size(), r.recorded ? 1u : 0u);
    }
}

TEST_F(Decoders, DepthRecordWithAWrongSumChangesNothing)
{
    // 0x81 would make this a repaired sample if its sum were right. Unlike a status frame with a
    // wrong sum, it does not even cause a refresh.
    Bytes r = DepthRecord(11, 4000, 100, 0x81);
    r[15] ^= 0x10;
    stream.DecodeDepthFrame(r);
    EXPECT_EQ(SnapshotAcqState().liveDepth, 0.0);
    EXPECT_TRUE(sinks.posts.empty());
    EXPECT_TRUE(sinks.refreshes.empty());
}

// --- spectrum frames ---

TEST_F(Decoders, SpectrumFrameFillsTheReadback)
{
    SpectrumFrameSpec s;
    // Mode 12 with alarm bit 0x80, which must raise alert 1 from a spectrum frame just as it does
    // from a status frame.
    s.status = 0x80 | 12;
    s.counter = 2500;
    s.nGamma = 4321;
    s.hv = 130;
    Bytes r = SpectrumRecord(s);
    r[19] = 0x94;
    // The sum covers everything except the last two bytes, which hold it with the low byte first.
    const std::uint16_t sum = Sum16(r, 0, r.size() - 2); // re-sum after the edit
    r[r.size() - 2] = static_cast<std::uint8_t>(sum);
    r[r.size() - 1] = static_cast<std::uint8_t>(sum >> 8);
    stream.DecodeSpectrumFrame(r);
    const LoggerReadback rb = SnapshotReadback();
    EXPECT_EQ(rb.spectrumMode, 1);
    EXPECT_EQ(rb.spectrumBytes, 512);
    EXPECT_EQ(rb.nGamma, 4321);
    EXPECT_EQ(rb.hvRaw, 130);
    // 4321 counts in 1000 ms: the count time and the total come from the start of the spectrum
    // block, not from the header field nGamma.
    EXPECT_EQ(rb.countTimeMs, 1000u);
    EXPECT_EQ(rb.totalCounts, 4321u);
    EXPECT_EQ(rb.temperatureRaw, 0x50);
    EXPECT_EQ(rb.baudDivisorReadback, 0x94);
    EXPECT_EQ(theApp.run.downholeDataState, 1);
    EXPECT_EQ(sinks.alerts, std::vector<int>{1});
    EXPECT_EQ(theApp.run.validFrameCount, 1);
    EXPECT_EQ(FirstSpectrumBuffer(512), SampleBlock512());
    EXPECT_EQ(sinks.PostsOf(Notify::SpectrumFrame), 1);
    EXPECT_EQ(sinks.refreshes, std::vector<int>{0x400});
}

TEST_F(Decoders, FrameWhoseModeByteDisagreesWithItsLengthIsAnErrorFrame)
{
    // A valid frame goes first, because a wrong sum counts as an error only once a run of frames
    // has begun.
    stream.DecodeSpectrumFrame(Spectrum(12, 1.0, 0));
    sinks.shown.clear();
    SpectrumFrameSpec s;
    s.mode = 1;
    Bytes r = SpectrumRecord(s);
    r[21] = 2; // announces 1024 bytes in a 539-byte record
    stream.DecodeSpectrumFrame(r);
    r = SpectrumRecord(s);
    // A record without a block is 27 bytes long and one with a 512-byte block 539, so the length
    // alone contradicts the mode byte.
    r.resize(27); // a 27-byte record that claims a block
    stream.DecodeSpectrumFrame(r);
    EXPECT_TRUE(sinks.shown.empty());
    EXPECT_EQ(theApp.run.errorFrameCount, 2);
    EXPECT_EQ(theApp.run.validFrameCount, 1);
}

TEST_F(Decoders, SettingUpdateWithValidDataClearsTheSpectrum)
{
    StartRecording();
    SpectrumFrameSpec s;
    s.frameStatus = 0x21;
    stream.DecodeSpectrumFrame(SpectrumRecord(s));
    // 4096 bytes are checked although the frame carries 512, so leftovers of a larger earlier
    // spectrum would be noticed.
    EXPECT_EQ(FirstSpectrumBuffer(4096), Bytes(4096, 0));
    EXPECT_EQ(theApp.run.validFrameCount, 0);
    // The record is still written with its spectrum cleared, while the frame does not count as a
    // valid one.
    EXPECT_EQ(RecordedDepthsMm().size(), 1u);
}

TEST_F(Decoders, LinearisationFollowsTheSonde)
{
    UpdateSondes([&](SondeTable& block) {
        block.useRangCoef = 1;
        // These coefficients map each channel onto itself, so switching the correction on must
        // leave the block unchanged.
        block.rangeCoef = {0.0, 1.0, 0.0, 0.0};
    });
    stream.DecodeSpectrumFrame(Spectrum(12, 1.0, 0));
    EXPECT_EQ(FirstSpectrumBuffer(512), SampleBlock512());
    UpdateSondes([](SondeTable& block) { block.rangeCoef = {2.0, 1.0, 0.0, 0.0}; }); // word j to bin j + 1
    stream.DecodeSpectrumFrame(Spectrum(12, 1.0, 0));
    // Offset 14 is word 7 of the result and offset 12 is word 6 of the source, which is the shift
    // by one bin. The switch useRangCoef is still on from the first update.
    EXPECT_EQ(le::U16(FirstSpectrumBuffer(512), 2 * 7), le::U16(SampleBlock512(), 2 * 6));
}

TEST_F(Decoders, SimulatorReplacesTheSpectrumEvenWhileStacking)
{
    g_settings.simulator = true;
    UpdateParams([&](AcquisitionParams& block) { block.recordingMode = RecModeStacking; });
    StartRecording(true);
    stream.DecodeSpectrumFrame(Spectrum(12, 1.0, 0));
    // Seven bytes are enough: the 32-bit total takes offsets 2 to 5 and the next checked byte is
    // at offset 6.
    const Bytes buffer1 = FirstSpectrumBuffer(7);
    EXPECT_EQ(le::U32(buffer1, 2), 15625u);
    EXPECT_EQ(buffer1[6], 0x41);
    // The frame itself carries 4321, so 5000 shows that the header count is replaced along with
    // the block.
    EXPECT_EQ(SnapshotReadback().nGamma, 5000);
}

TEST_F(Decoders, HighVoltageFollowsTheTemperatureWhenNoCommandIsPending)
{
    UpdateSondes([&](SondeTable& block) { block.currentIndex = 2; });
    std::vector<std::uint8_t> offsets = SnapshotEhtOffsets();
    // The table has 256 entries per sonde, indexed by the raw temperature. Sonde 2 at 0x50 is
    // entry 2 * 256 + 80 = 592.
    offsets[2 * 256 + 0x50] = 130;
    ReplaceEhtOffsets(offsets);
    stream.DecodeSpectrumFrame(Spectrum(12, 1.0, 0)); // reports 120, temperature 0x50
    EXPECT_EQ(SnapshotParams().ehtValue, 130);
    // The logger reports 120 but the table asks for 130, so command 9 is sent.
    EXPECT_EQ(sinks.cmd9, 1);
    // The difference is still there, but a command is on its way, so a second one must not be
    // queued.
    sinks.pending = true;
    stream.DecodeSpectrumFrame(Spectrum(12, 1.0, 0));
    EXPECT_EQ(sinks.cmd9, 1);
    sinks.pending = false;
    g_settings.autoTempOn = false;
    // In manual mode the wanted value is 120, which the logger already reports. The parameter
    // changes and no command follows.
    g_settings.manualEhtComp = 120;
    stream.DecodeSpectrumFrame(Spectrum(12, 1.0, 0));
    EXPECT_EQ(SnapshotParams().ehtValue, 120);
    EXPECT_EQ(sinks.cmd9, 1);
}

TEST_F(Decoders, WrongSumCountsAsAnErrorOnlyAfterAValidFrame)
{
    Bytes bad = Spectrum(12, 1.0, 0);
    bad.back() ^= 1;
    stream.DecodeSpectrumFrame(bad);
    // Before the first valid frame a wrong sum is not counted, so noise at the start of a
    // connection does not appear as errors.
    EXPECT_EQ(theApp.run.errorFrameCount, 0);
    stream.DecodeSpectrumFrame(Spectrum(12, 1.0, 0));
    stream.DecodeSpectrumFrame(bad);
    EXPECT_EQ(theApp.run.validFrameCount, 1);
    EXPECT_EQ(theApp.run.errorFrameCount, 1);
    // The bad frame must not touch the previous depth, which the next fill would start from.
    EXPECT_DOUBLE_EQ(stream.PreviousFrameDepth(), 1.0);
}

// --- stacking runs ---

TEST_F(Decoders, StackingRunEndsWhenTheCountReachesTheMaximum)
{
    // The maximum of 1 is the edge case: the loop below does not run, and the very first spectrum
    // has to finish the run.
    for (std::uint16_t max : {1, 3}) {
        SCOPED_TRACE(max);
        theApp.pDataFile->Close();
        sinks.posts.clear();
        g_settings.maxStackingCount = max;
        UpdateParams([&](AcquisitionParams& block) { block.recordingMode = RecModeStacking; });
        StartRecording(true);
        for (int i = 0; i < max - 1; ++i) {
            stream.DecodeSpectrumFrame(Spectrum(12, 1.0, 0));
        }
        EXPECT_EQ(sinks.PostsOf(Notify::StackingComplete), 0);
        stream.DecodeSpectrumFrame(Spectrum(12, 1.0, 0));
        EXPECT_EQ(theApp.run.stackCount, max) << "the first spectrum counts once";
        ASSERT_EQ(sinks.PostsOf(Notify::StackingComplete), 1);
        EXPECT_EQ(sinks.posts.back().first, g_published.hwndPowerPanel.load());
        // One frame more than needed, to show that a finished run neither adds to its sum nor
        // posts the message again.
        stream.DecodeSpectrumFrame(Spectrum(12, 1.0, 0));
        EXPECT_EQ(theApp.run.stackCount, max) << "a finished run keeps its sum";
        EXPECT_EQ(sinks.PostsOf(Notify::StackingComplete), 1);
        // 540 bytes are one record with a 512-byte block. A stacking run rewrites its single
        // record instead of appending one per spectrum.
        EXPECT_EQ(FileBytes().size(), 540u);
    }
}

TEST_F(Decoders, StackedRecordHoldsTheRate)
{
    UpdateParams([&](AcquisitionParams& block) { block.recordingMode = RecModeStacking; });
    StartRecording(true);
    stream.DecodeSpectrumFrame(Spectrum(12, 1.0, 0));
    stream.DecodeSpectrumFrame(Spectrum(12, 1.0, 0));
    const Bytes file = FileBytes();
    ASSERT_EQ(file.size(), 540u);
    DataRecord r;
    Bytes b1(1024), b2(1024);
    std::size_t length = 0;
    ASSERT_EQ(DecodeDataRecord(file, r, b1, b2, length), RecordStatus::Ok);
    EXPECT_EQ(r.nGamma, 4321); // 8642 counts in 2 s
    // The block is scaled like the header: the sum of 8642 counts in 2000 ms is stored as 4321
    // counts in 1000 ms.
    EXPECT_EQ(le::U16(b1, 0), 1000);
    EXPECT_EQ(le::U32(b1, 2), 4321u);
}

TEST_F(Decoders, FrameWithoutValidDataDoesNotOverwriteTheStackedRecord)
{
    // A frame without valid data, or a repaired short record, carries no
    // spectrum: the run's single record must keep the sum so far.
    UpdateParams([&](AcquisitionParams& block) { block.recordingMode = RecModeStacking; });
    // High enough that the run cannot end within the three spectra of this test.
    g_settings.maxStackingCount = 60;
    StartRecording(true);
    stream.DecodeSpectrumFrame(Spectrum(12, 1.0, 0));
    stream.DecodeSpectrumFrame(Spectrum(12, 1.0, 0));
    const Bytes stacked = FileBytes();
    ASSERT_EQ(stacked.size(), 540u);

    SpectrumFrameSpec noResponse;
    noResponse.frameStatus = FrameStatusBits::NoResponse;
    stream.DecodeSpectrumFrame(SpectrumRecord(noResponse));
    // The whole file is compared, so a change to any byte of the record, not just to its counts,
    // would be found.
    EXPECT_EQ(FileBytes(), stacked);
    stream.DecodeDepthFrame(DepthRecord(12, 100, 0, FrameStatusBits::FrameError));
    EXPECT_EQ(FileBytes(), stacked);

    // The next spectrum goes on from the same sums.
    stream.DecodeSpectrumFrame(Spectrum(12, 1.0, 0));
    // Neither frame in between was counted. Three spectra give 12963 counts in 3 s, which is again
    // a rate of 4321.
    EXPECT_EQ(theApp.run.stackCount, 3);
    DataRecord r;
    Bytes b1(1024), b2(1024);
    std::size_t length = 0;
    const Bytes file = FileBytes();
    ASSERT_EQ(DecodeDataRecord(file, r, b1, b2, length), RecordStatus::Ok);
    EXPECT_EQ(le::U32(b1, 2), 4321u);
}

} // namespace

namespace {

// Two windows wait for news of frames: each keeps the count it last saw, so
// that one taking the news of a frame leaves it for the other.
TEST_F(Decoders, EveryDataAndSpectrumFrameAdvancesItsOwnCount)
{
    // The counts are compared as differences, because the readback is shared and need not start at
    // zero.
    const LoggerReadback before = SnapshotReadback();
    Bytes status = StatusRecord(0x0C, 0, 0);
    ResumStatus(status);
    stream.DecodeStatusFrame(status);
    stream.DecodeDepthFrame(DepthRecord(12, 100, 0));
    stream.DecodeSpectrumFrame(Spectrum(12, 1.0, 0));
    stream.DecodeSpectrumFrame(Spectrum(12, 1.0, 0));

    const LoggerReadback after = SnapshotReadback();
    // Four frames were sent, but the status frame does not count as a data frame: the depth frame
    // and the two spectrum frames make three.
    EXPECT_EQ(after.dataFrameSeq - before.dataFrameSeq, 3u)
        << "a status frame brings no echo of a data frame";
    EXPECT_EQ(after.spectrumFrameSeq - before.spectrumFrameSeq, 2u);
}

} // namespace
