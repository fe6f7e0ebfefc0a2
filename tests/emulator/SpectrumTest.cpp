/*
 * Checks the emulated gamma spectra: where the natural lines fall, whether the block's head agrees
 * with its channels, and how the count rate follows the formation at a given depth. Frames pass
 * from the fixture's Run through a filter on record size to ReadSpectrum, which unpacks one record
 * into a Spectrum. Accumulate sums several of these to quieten the counting noise. A formation has
 * to be set before Accumulate is called, because that call already runs the acquisition.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "EmulatorFixture.h"
#include "emulator/GammaSpectrum.h"

namespace {

// Expected rates of the first two channels of 500 on the logger's scale: the
// first, at 60 keV, lies in the detection threshold's rise.
double ExpectedRate(int channel)
{
    return ExpectedChannelRates({2.0, 3.0, 10.0}, 500, LoggerKeVPerChannel(500),
                                kLoggerScaleStartKeV)[channel];
}
double FirstChannelRate()
{
    return ExpectedRate(0);
}
double SecondChannelRate()
{
    return ExpectedRate(1);
}

constexpr std::size_t blockOffset = 22; // spectrum block inside the record

// One unpacked spectrum record. The total and nGamma are the logger's own figures, kept beside the
// channels so that a test can compare them.
struct Spectrum
{
    std::vector<double> channels;
    unsigned countTimeMs = 0;
    std::uint32_t total = 0;
    unsigned nGamma = 0;
    std::uint8_t temperature = 0;
    std::uint8_t scaleCode = 0;
};

Spectrum ReadSpectrum(const ParsedFrame& frame)
{
    Spectrum s;
    // Byte 21 holds the trace length, 1 for 250 channels; any other value is read as 500, so
    // callers must pass spectrum frames only. Reading past a shorter record throws, as the
    // accessors use at().
    const std::uint8_t mode = frame.U8(21);
    const std::size_t channels = mode == 1 ? 250 : 500;
    // The block's head is 12 or 24 bytes long, so the channels start at 34 or 46. With two bytes
    // each they end at 534 or 1046, five bytes before the end of the record.
    const std::size_t first = blockOffset + (mode == 1 ? 12 : 24);
    s.countTimeMs = frame.U16(blockOffset);
    s.total = static_cast<std::uint32_t>(frame.I32(blockOffset + 2));
    s.temperature = frame.U8(blockOffset + 6);
    s.scaleCode = frame.U8(blockOffset + 8);
    s.nGamma = frame.U16(13);
    for (std::size_t i = 0; i < channels; ++i) {
        s.channels.push_back(frame.U16(first + 2 * i));
    }
    return s;
}

class SpectrumTest : public EmulatorTest
{
protected:
    // Sum of `spectra` 5-second spectra at the current depth.
    std::vector<double> Accumulate(std::uint8_t traceLength, int spectra)
    {
        OpenDevice();
        StartAcquisition(12, 5000, traceLength);
        std::vector<double> sum;
        // The extra 100 ms let the last spectrum arrive without making room for another.
        const auto frames = Run(5000.0 * spectra + 100)
                                .GoodFramesOfSize(traceLength == 1 ? spectrumSize250 : spectrumSize500);
        // An ASSERT cannot be used in a function that returns a value. The run goes on after a
        // failure, and without frames the result is empty, which callers must check before
        // indexing.
        EXPECT_EQ(frames.size(), static_cast<std::size_t>(spectra));
        for (const ParsedFrame& f : frames) {
            const Spectrum s = ReadSpectrum(f);
            // Fills with zeros on the first frame and changes nothing later, as the filter lets
            // only one record size through.
            sum.resize(s.channels.size());
            for (std::size_t i = 0; i < s.channels.size(); ++i) {
                sum[i] += s.channels[i];
            }
        }
        return sum;
    }
};

struct PeakCase
{
    const char* name;
    double potassium, uranium, thorium;
    std::uint8_t traceLength;
    double lineKeV;
};

class PeakTest : public SpectrumTest, public ::testing::WithParamInterface<PeakCase>
{
};

TEST_P(PeakTest, TheLineSitsAtItsChannel)
{
    const PeakCase c = GetParam();
    emu.SetFormation(c.potassium, c.uranium, c.thorium);
    const std::vector<double> sum = Accumulate(c.traceLength, 4);
    ASSERT_FALSE(sum.empty());
    const double keVPerChannel = 2940.0 / (c.traceLength == 1 ? 250 : 500);
    // Channel i holds 60 keV + [i, i + 1) x keV per channel: the line's
    // centre, in channel indices, is half a channel below that.
    const double centre = (c.lineKeV - 60.0) / keVPerChannel - 0.5;
    // Gives 7 channels at 11.76 keV and 13 at 5.88, so the window spans about the same energy at
    // both resolutions. For potassium at the coarse one it runs from 111 to 126.
    const int width = static_cast<int>(std::ceil(75.0 / keVPerChannel)); // about two sigmas
    const int low = static_cast<int>(centre) - width;
    const int high = static_cast<int>(centre) + width + 1;
    // The two edge channels stand for the continuum under the line. Left in, it would pull the
    // centroid towards the middle of the window.
    const double baseline = (sum[low] + sum[high]) / 2.0;
    double area = 0.0, moment = 0.0;
    for (int i = low; i <= high; ++i) {
        area += sum[i] - baseline;
        moment += (sum[i] - baseline) * i;
    }
    // The centroid divides by this area, so a missing line has to stop the test here.
    ASSERT_GT(area, 0.0);
    EXPECT_NEAR(moment / area, centre, 0.6);
    // It stands well above the continuum beside it.
    const double top = *std::max_element(sum.begin() + low, sum.begin() + high + 1);
    // The added 10 counts keep the demand meaningful where the baseline is close to zero.
    EXPECT_GT(top, 5.0 * baseline + 10.0);
}

INSTANTIATE_TEST_SUITE_P(NaturalLines, PeakTest,
                         ::testing::Values(PeakCase{"Potassium12keV", 4.0, 0.0, 0.0, 1, 1460.8},
                                           PeakCase{"Potassium6keV", 4.0, 0.0, 0.0, 2, 1460.8},
                                           PeakCase{"Uranium12keV", 0.0, 40.0, 0.0, 1, 1764.5},
                                           PeakCase{"Uranium6keV", 0.0, 40.0, 0.0, 2, 1764.5},
                                           PeakCase{"Thorium12keV", 0.0, 0.0, 40.0, 1, 2614.5},
                                           PeakCase{"Thorium6keV", 0.0, 0.0, 40.0, 2, 2614.5}),
                         [](const ::testing::TestParamInfo<PeakCase>& info) { return info.param.name; });

TEST_F(SpectrumTest, APotassiumOnlyFormationHasNoThoriumLine)
{
    emu.SetFormation(4.0, 0.0, 0.0);
    const std::vector<double> sum = Accumulate(1, 4);
    ASSERT_EQ(sum.size(), 250u);
    // Channel 217 is where the thorium line would lie: (2614.5 - 60) / 11.76 = 217.2. Channel 121
    // is on the potassium peak, whose centre falls in channel 119.
    EXPECT_LT(sum[217] * 20.0, sum[121]);
    // Nothing above the potassium line but background.
    EXPECT_LT(std::accumulate(sum.begin() + 140, sum.end(), 0.0),
              0.05 * std::accumulate(sum.begin(), sum.end(), 0.0));
}

TEST_F(SpectrumTest, TheBlockHeadMatchesTheChannels)
{
    OpenDevice();
    StartAcquisition(12, 2000, 2);
    const auto frames = Run(4100).GoodFramesOfSize(spectrumSize500);
    ASSERT_EQ(frames.size(), 2u);
    const Spectrum a = ReadSpectrum(frames[0]);
    const Spectrum b = ReadSpectrum(frames[1]);
    for (const Spectrum& s : {a, b}) {
        EXPECT_EQ(s.countTimeMs, 2000u);
        EXPECT_EQ(s.scaleCode, 0);
        // Exact comparison is fine here: the channels are whole counts, which a double holds
        // without rounding at this size.
        EXPECT_EQ(s.total, std::accumulate(s.channels.begin(), s.channels.end(), 0.0));
        // The spectrum counted for 2 s, so the rate is half the total; the tolerance of 1 covers
        // rounding.
        EXPECT_NEAR(s.nGamma, s.total / 2.0, 1.0);          // counts per second
        EXPECT_EQ(s.temperature, 80);                       // 20 degrees in quarter degrees
        EXPECT_LT(FirstChannelRate(), SecondChannelRate()); // in the threshold's rise
    }
    // Counting noise: the same formation never gives the same spectrum twice.
    EXPECT_NE(a.channels, b.channels);
    EXPECT_NEAR(static_cast<double>(a.total), b.total, 0.1 * b.total);
}

TEST_F(SpectrumTest, TheFormationChangesWithDepth)
{
    OpenDevice();
    StartAcquisition(12, 5000, 1);
    // Sets the depth counter, least significant byte first, at 8000 counts per metre: 4 m is
    // 32000, sent as 00 7D 00 00. Drain then drops frames from the previous depth. Each run is 100
    // ms longer than the interval; over four calls that adds up to 400 ms, too little to admit a
    // second spectrum.
    auto rateAt = [&](double metres) {
        const auto counter = static_cast<std::int32_t>(metres * 8000.0);
        Send(Command({0x02, static_cast<std::uint8_t>(counter), static_cast<std::uint8_t>(counter >> 8),
                      static_cast<std::uint8_t>(counter >> 16), static_cast<std::uint8_t>(counter >> 24)}));
        Drain();
        const auto frames = Run(5100).GoodFramesOfSize(spectrumSize250);
        EXPECT_EQ(frames.size(), 1u);
        // The failed EXPECT does not leave the lambda, and back() on an empty vector is undefined.
        return frames.empty() ? 0.0 : static_cast<double>(frames.back().U16(13));
    };
    const double sand = rateAt(4.0);
    const double shale = rateAt(10.5);
    const double arkose = rateAt(38.0);
    EXPECT_GT(shale, 3.0 * sand);
    EXPECT_GT(arkose, 1.2 * shale);
    // The sequence repeats every 40 m.
    EXPECT_NEAR(rateAt(44.0), sand, 0.2 * sand);
}

} // namespace
