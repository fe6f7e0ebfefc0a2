#pragma once
#include <cstdint>
#include <random>
#include <vector>

// What the rock around the sonde holds: potassium in %, uranium and thorium in
// ppm (equivalent, through their daughters Bi-214 and Tl-208).
struct Formation
{
    double potassiumPercent = 0.0;
    double uraniumPpm = 0.0;
    double thoriumPpm = 0.0;
};

// A repeating sequence of sands, shales, a limestone and a uranium-rich band,
// with short transitions at the bed boundaries.
Formation LayeredFormationAt(double depthMetres);

// Mean counts per second in each channel of a sodium-iodide spectrum of the
// formation: the 1.46 MeV potassium line, the 1.76 MeV Bi-214 line of the
// uranium series and the 2.61 MeV Tl-208 line of the thorium series, each over
// its own falling scattered continuum, plus a small constant background.
// Channel i covers energies startKeV + [i, i + 1) times keVPerChannel.
std::vector<double> ExpectedChannelRates(const Formation& formation, int channels, double keVPerChannel,
                                         double startKeV = 0.0);

// The logger's energy scale: N channels (250 or 500) span 60 keV to 3 MeV.
constexpr double kLoggerScaleStartKeV = 60.0;
constexpr double kLoggerScaleSpanKeV = 2940.0;
inline double LoggerKeVPerChannel(int channels)
{
    return channels > 0 ? kLoggerScaleSpanKeV / channels : 0.0;
}

// Poisson counts for a count time in milliseconds.
std::vector<std::uint32_t> SampleChannelCounts(const std::vector<double>& ratesPerSecond, double countTimeMs,
                                               std::mt19937_64& random);
