/*
 * Checks the timing and contents of the emulated logger's frames when it is idle, in time mode and
 * in depth mode. Commands set up the encoder, the counter and the acquisition; the winch speed
 * then moves the counter while the test advances the clock, and the frames that result are
 * compared with the distance or time that passed. Expected values come from simple arithmetic on
 * counts per centimetre, step length and frame period. Where an earlier phase may have left frames
 * queued, Drain has to come before the measured run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "EmulatorFixture.h"
#include "support/ByteTable.h"

namespace {

TEST_F(EmulatorTest, AnIdleLoggerSendsAStatusFrameEveryQuarterSecond)
{
    OpenDevice();
    // Keeps the raw bytes so that a failure can print them as a table.
    const std::vector<std::uint8_t> bytes = [&] {
        emu.AdvanceClock(1000);
        return Drain();
    }();
    const ParsedStream stream = ParseStream(bytes);
    ASSERT_EQ(stream.frames.size(), 4u) << ByteTable(bytes);
    EXPECT_EQ(stream.bytesOutsideFrames, 0u);
    for (std::size_t i = 0; i < stream.frames.size(); ++i) {
        const ParsedFrame& f = stream.frames[i];
        EXPECT_TRUE(f.Good()) << i;
        // 7 header bytes, a record of 20 and the end byte.
        EXPECT_EQ(f.total, 28u);
        EXPECT_EQ(f.record.size(), statusSize);
        // The cast makes the expected counter wrap from 255 to 0, as the single byte in the frame
        // does.
        EXPECT_EQ(f.counter, static_cast<std::uint8_t>(stream.frames[0].counter + i));
    }
}

TEST_F(EmulatorTest, TheFrameCounterWrapsAfter255)
{
    OpenDevice();
    // 300 frames at 250 ms each, enough to pass the wrap at 256 whatever the first counter is.
    const ParsedStream stream = Run(300 * 250.0);
    ASSERT_EQ(stream.frames.size(), 300u);
    for (std::size_t i = 1; i < stream.frames.size(); ++i) {
        ASSERT_EQ(stream.frames[i].counter, static_cast<std::uint8_t>(stream.frames[i - 1].counter + 1));
    }
}

TEST_F(EmulatorTest, NothingIsSentWhileTheStreamIsPaused)
{
    OpenDevice();
    emu.SetStreamPaused(1);
    EXPECT_TRUE(Run(3000).frames.empty());
    emu.SetStreamPaused(0);
    EXPECT_FALSE(Run(1000).frames.empty());
}

TEST_F(EmulatorTest, SpectrumSizeFollowsTheTraceLength)
{
    const struct
    {
        std::uint8_t traceLength;
        std::size_t recordSize;
    } cases[] = {{1, 539}, {2, 1051}, {0, 27}, {3, 27}};
    for (const auto& c : cases) {
        emu.Reset();
        // A reset sets the clock running again, so it must be frozen anew for each case; otherwise
        // real time would add to the simulated time.
        emu.SetClockRate(0.0);
        OpenDevice();
        StartAcquisition(12, 1000, c.traceLength);
        const ParsedStream stream = Run(1100);
        std::size_t spectra = 0;
        for (const ParsedFrame& f : stream.GoodFrames()) {
            // During acquisition whatever is not a depth record must be the spectrum, so an
            // unexpected record size fails instead of being filtered out.
            if (f.record.size() != depthSize) {
                EXPECT_EQ(f.record.size(), c.recordSize) << "trace length " << int(c.traceLength);
                EXPECT_EQ(f.U8(21), c.traceLength);
                ++spectra;
            }
        }
        EXPECT_EQ(spectra, 1u) << "trace length " << int(c.traceLength);
        emu.Close(handle);
    }
}

TEST_F(EmulatorTest, TimeModeSpectraComeAtTheIntervalWithThatCountTime)
{
    OpenDevice();
    StartAcquisition(12, 2000, 1);
    // Spectra fall at 2000, 4000 and so on up to 10000 ms, which makes five. The last depth frame
    // comes at 20 + 40 x 250 = 10020 ms, the 41st.
    const ParsedStream stream = Run(10100);
    const auto spectra = stream.GoodFramesOfSize(spectrumSize250);
    ASSERT_EQ(spectra.size(), 5u);
    for (const ParsedFrame& s : spectra) {
        EXPECT_EQ(s.U16(22), 2000u); // block head: count time, ms
    }
    // Depth frames every 250 ms in between, the first 20 ms after the command.
    EXPECT_EQ(stream.GoodFramesOfSize(depthSize).size(), 41u);
}

TEST_F(EmulatorTest, AnIntervalShorterThanTheUplinkAllowsIsStretched)
{
    OpenDevice();
    // 500 channels at divisor 20 need about 348 ms per spectrum frame.
    StartAcquisition(12, 100, 2);
    const auto spectra = Run(3500).GoodFramesOfSize(spectrumSize500);
    // 3500 / 348 gives ten whole frames; the requested 100 ms would have given about 35.
    EXPECT_EQ(spectra.size(), 10u);
}

TEST_F(EmulatorTest, TheWinchMovesTheCounterAndReportsItsSpeed)
{
    OpenDevice();
    Send(Command({0x01, 0x00, 0xDC, 0x05, 0x00, 0x50, 90})); // 80 counts per cm
    const struct
    {
        double metresPerMinute;
        // The speed field counts hundredths of a metre per minute, with the sign giving the
        // direction.
        int speedCount;
    } cases[] = {{30.0, 3000}, {-12.0, -1200}, {0.0, 0}};
    for (const auto& c : cases) {
        // Drops what the previous case left, so that its frames are not taken for this one's.
        Drain();
        const double before = emu.GetWinchDepth();
        emu.SetWinchSpeed(c.metresPerMinute);
        const auto status = Run(10000).GoodFramesOfSize(statusSize);
        ASSERT_FALSE(status.empty());
        // Ten seconds are a sixth of a minute: 30 m/min gives 5 m.
        EXPECT_NEAR(emu.GetWinchDepth() - before, c.metresPerMinute / 6.0, 1e-6) << c.metresPerMinute;
        EXPECT_EQ(status.back().I16(14), c.speedCount) << c.metresPerMinute;
        // The counter in the last frame lies on the line the speed draws.
        const double counterAtEnd = emu.GetWinchDepth() * 8000.0;
        // The last frame may be up to one 250 ms period old. At 30 m/min the cable runs 12.5 cm in
        // that time, or 1000 counts at 80 per cm; the 1 covers rounding.
        EXPECT_NEAR(status.back().I32(10), counterAtEnd, std::abs(c.metresPerMinute) * 80 * 250 / 600.0 + 1);
    }
}

TEST_F(EmulatorTest, AnEncoderCommandChangesTheCountsPerMetreButNotThePosition)
{
    OpenDevice();
    Send(Command({0x01, 0x00, 0xDC, 0x05, 0x00, 0x50, 90}));
    Send(Command({0x02, 0x40, 0x1F, 0x00, 0x00}));           // 8000 counts: 1 m
    Send(Command({0x01, 0x00, 0xDC, 0x05, 0x00, 0xA0, 90})); // 160 counts per cm
    // The counter keeps its 8000 counts, but at 16000 counts per metre they now mean half a metre.
    EXPECT_NEAR(emu.GetWinchDepth(), 0.5, 1e-9);
    EXPECT_EQ(Run(300).GoodFramesOfSize(statusSize).back().I32(10), 8000);
}

// One depth-mode run: mode 11 is paired with a cable going down (positive speed), mode 10 with one
// going up.
struct DepthRun
{
    const char* name;
    std::uint8_t mode;
    double metresPerMinute;
};

class DepthModeTest : public EmulatorTest, public ::testing::WithParamInterface<DepthRun>
{
};

TEST_P(DepthModeTest, SpectraReportEveryStepCrossed)
{
    const DepthRun run = GetParam();
    OpenDevice();
    StartAcquisition(run.mode, 10, 1);             // 10 cm at 80 counts per cm: 800 counts per step
    // The bytes are 0x003D0900, lowest first. Starting at 500 m keeps the upward runs, 10 m at
    // most, far from a counter of zero.
    Send(Command({0x02, 0x00, 0x09, 0x3D, 0x00})); // 4,000,000 counts: 500 m
    Drain();
    const std::int64_t startIndex = 4000000 / 800;
    emu.SetWinchSpeed(run.metresPerMinute);
    const auto spectra = Run(10000).GoodFramesOfSize(spectrumSize250);
    ASSERT_FALSE(spectra.empty());
    std::int64_t steps = 0;
    for (const ParsedFrame& s : spectra) {
        EXPECT_EQ(s.U8(0) & 0x0F, run.mode);
        EXPECT_EQ(s.U8(3), 10); // step, cm
        steps += s.U8(4) + 1;   // steps crossed besides the frame's own
    }
    const std::int32_t lastCounter = spectra.back().I32(5);
    const std::int64_t lastIndex = static_cast<std::int64_t>(std::floor(lastCounter / 800.0));
    // Steps between the start and the last spectrum must add up exactly, in either direction,
    // however many of them one spectrum had to cover. Only the comparison with the cable's travel
    // below needs a tolerance.
    EXPECT_EQ(steps, std::abs(lastIndex - startIndex));
    // Within one step of the distance the cable ran.
    // The last spectrum may lag the cable by one uplink period.
    EXPECT_NEAR(static_cast<double>(steps), std::abs(run.metresPerMinute) / 6.0 * 10.0,
                1.0 + std::abs(run.metresPerMinute) / 20.0);
}

INSTANTIATE_TEST_SUITE_P(SlowAndFast, DepthModeTest,
                         ::testing::Values(DepthRun{"DownSlow", 11, 6.0}, DepthRun{"UpSlow", 10, -6.0},
                                           DepthRun{"DownFast", 11, 60.0}, DepthRun{"UpFast", 10, -60.0}),
                         [](const ::testing::TestParamInfo<DepthRun>& info) { return info.param.name; });

TEST_F(EmulatorTest, SlowLoggingSendsOneSpectrumPerStepWithNoneCrossed)
{
    OpenDevice();
    StartAcquisition(11, 10, 1);
    emu.SetWinchSpeed(6.0); // 10 cm/s
    const auto spectra = Run(10000).GoodFramesOfSize(spectrumSize250);
    // At 10 cm/s about ten steps fit into 10 s; one fewer is accepted for the step at the edge of
    // the run.
    ASSERT_GE(spectra.size(), 9u);
    for (std::size_t i = 1; i < spectra.size(); ++i) {
        EXPECT_EQ(spectra[i].U8(4), 0);
        // A step is 10 cm at 80 counts per cm.
        EXPECT_EQ(spectra[i].I32(5) - spectra[i - 1].I32(5), 800) << "spectra off the step grid";
    }
}

TEST_F(EmulatorTest, FastLoggingReportsCrossedSteps)
{
    OpenDevice();
    StartAcquisition(11, 10, 1);
    emu.SetWinchSpeed(60.0); // a step every 100 ms, a spectrum at most every 184 ms
    const auto spectra = Run(5000).GoodFramesOfSize(spectrumSize250);
    int crossed = 0;
    for (const ParsedFrame& s : spectra) {
        crossed += s.U8(4);
    }
    // Steps come faster than spectra can be sent, so some spectra must carry steps besides their
    // own.
    EXPECT_GT(crossed, 0);
}

TEST_F(EmulatorTest, NoDepthSpectraWhileTheCableStands)
{
    OpenDevice();
    StartAcquisition(10, 10, 1);
    const ParsedStream stream = Run(5000);
    EXPECT_TRUE(stream.GoodFramesOfSize(spectrumSize250).empty());
    // The last one comes at 20 + 19 x 250 = 4770 ms; the next would be due at 5020.
    EXPECT_EQ(stream.GoodFramesOfSize(depthSize).size(), 20u);
}

TEST_F(EmulatorTest, AHalvedScaleWithADoubledIntervalKeepsTheStepOnTheWheel)
{
    OpenDevice();
    // 3500 pulses on a 500 mm wheel: 280 counts per cm, sent as half the scale
    // (0x8C00) with twice the 10 cm interval.
    emu.SetEncoderCountsPerCm(280.0);
    // 0x8C is 140 counts per cm, half of what the wheel really delivers.
    Send(Command({0x01, 0x00, 0xDC, 0x05, 0x00, 0x8C, 90}));
    Send(Command({0x08, 11, 20, 0, 90, 20, 30, 0, 0, 0, 0x55, 0x14, 40, 1}));
    Drain();
    emu.SetWinchSpeed(6.0);
    const auto spectra = Run(10000).GoodFramesOfSize(spectrumSize250);
    ASSERT_GE(spectra.size(), 9u);
    for (std::size_t i = 1; i < spectra.size(); ++i) {
        // 20 cm x 140 counts equals 10 cm x 280 counts, so a step is still 10 cm of real cable.
        EXPECT_EQ(spectra[i].I32(5) - spectra[i - 1].I32(5), 2800);
    }
    EXPECT_EQ(spectra.back().U8(3), 20); // the interval as it was sent
}

} // namespace

namespace {

TEST_F(EmulatorTest, ADemoRunCanStartWithTheWinchMoving)
{
    // Has to be set before the reset that picks it up, and removed straight afterwards so that the
    // second reset below starts with the winch at rest.
    setenv("ZEV_EMULATOR_WINCH_SPEED", "12", 1);
    emu.Reset();
    unsetenv("ZEV_EMULATOR_WINCH_SPEED");
    emu.SetClockRate(0.0);
    // Real time passes between the reset and the freeze: measure from the freeze.
    const double frozenAt = emu.GetWinchDepth();
    emu.AdvanceClock(5000);
    // 12 m/min for 5 s is one metre.
    EXPECT_NEAR(emu.GetWinchDepth() - frozenAt, 1.0, 1e-6);
    emu.Reset();
    emu.SetClockRate(0.0);
    emu.AdvanceClock(5000);
    EXPECT_EQ(emu.GetWinchDepth(), 0.0);
}

} // namespace

namespace {

TEST_F(EmulatorTest, ARepeatedAcquisitionCommandLosesNoCrossedStep)
{
    OpenDevice();
    StartAcquisition(11, 10, 1);
    emu.SetWinchSpeed(60.0);
    ParsedStream stream = Run(1000);
    // A host resending the same command, as a power-on handshake does.
    for (int i = 0; i < 20; ++i) {
        Send(Command({0x08, 11, 10, 0, 90, 20, 30, 0, 0, 0, 0x55, 0x14, 40, 1}));
        // At 60 m/min a step takes 100 ms and a spectrum at least 184 ms, so the command is
        // repeated while crossed steps are still waiting to be reported. If it cleared them, the
        // sum below would fall short.
        const ParsedStream more = Run(130);
        // Only the frames are joined; the gaps and the byte count of the merged stream still
        // describe the first run.
        stream.frames.insert(stream.frames.end(), more.frames.begin(), more.frames.end());
    }
    std::int64_t steps = 0;
    std::int32_t lastCounter = 0;
    for (const ParsedFrame& s : stream.GoodFramesOfSize(spectrumSize250)) {
        steps += s.U8(4) + 1;
        lastCounter = s.I32(5);
    }
    // The winch started at a counter of zero, so the last counter divided by 800 is the number of
    // steps crossed, and each must have been reported exactly once.
    EXPECT_EQ(steps, lastCounter / 800);
}

} // namespace
