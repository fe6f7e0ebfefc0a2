#include "GammaSpectrum.h"

#include <array>
#include <cmath>

namespace {

struct Bed
{
    double thicknessMetres;
    Formation formation;
};

// One cycle of beds, 40 m thick, repeated below the surface.
const std::array<Bed, 8> beds = {{
    {8.0, {0.4, 0.8, 2.5}},  // clean sand
    {5.0, {2.6, 3.5, 12.0}}, // shale
    {3.0, {1.2, 2.0, 6.0}},  // silty sand
    {6.0, {0.2, 1.5, 1.0}},  // limestone
    {4.0, {3.0, 4.5, 14.0}}, // shale
    {2.0, {0.3, 12.0, 3.0}}, // uranium-rich band
    {7.0, {0.6, 1.0, 3.5}},  // sand
    {5.0, {4.0, 5.0, 20.0}}, // arkose
}};

constexpr double cycleMetres = 40.0;
constexpr double transitionMetres = 0.25; // half-width of the blend at a boundary

Formation Blend(const Formation& a, const Formation& b, double weightOfA)
{
    const double w = weightOfA;
    return {w * a.potassiumPercent + (1 - w) * b.potassiumPercent, w * a.uraniumPpm + (1 - w) * b.uraniumPpm,
            w * a.thoriumPpm + (1 - w) * b.thoriumPpm};
}

struct Source
{
    double lineKeV;
    double peakCpsPerUnit; // full-energy peak counts per second per % or ppm
    double continuumRatio; // scattered counts per peak count
};

const Source potassium{1460.8, 30.0, 4.0};
const Source uranium{1764.5, 4.5, 8.0};
const Source thorium{2614.5, 3.5, 6.0};

constexpr double thresholdKeV = 40.0;
constexpr double backgroundCps = 6.0; // cosmic and instrument, spread over 40 keV..3 MeV

// Sodium iodide: 7.5 % full width at half maximum at 662 keV, growing as the
// square root of the energy.
double SigmaKeV(double energyKeV)
{
    return 0.075 * std::sqrt(662.0 * energyKeV) / 2.3548;
}

// Fraction of a normal distribution (mean, sigma) inside [low, high).
double GaussianShare(double mean, double sigma, double low, double high)
{
    const double s = sigma * std::sqrt(2.0);
    return 0.5 * (std::erf((high - mean) / s) - std::erf((low - mean) / s));
}

// Detection threshold: nothing below 40 keV, a soft rise to 70 keV.
double ThresholdGain(double energyKeV)
{
    if (energyKeV <= thresholdKeV) {
        return 0.0;
    }
    if (energyKeV >= 70.0) {
        return 1.0;
    }
    return (energyKeV - thresholdKeV) / 30.0;
}

// Shape of the scattered continuum below a line: a fall from low energies
// plus a flat Compton shelf up to the Compton edge.
double ContinuumShape(double energyKeV, double lineKeV)
{
    if (energyKeV >= lineKeV) {
        return 0.0;
    }
    const double edge = lineKeV * (1.0 - 1.0 / (1.0 + 2.0 * lineKeV / 511.0));
    const double shelf = energyKeV < edge ? 0.15 : 0.15 * std::exp(-(energyKeV - edge) / 40.0);
    return (std::exp(-energyKeV / 350.0) + shelf) * ThresholdGain(energyKeV);
}

void AddSource(std::vector<double>& rates, const Source& source, double amount, double keVPerChannel,
               double startKeV)
{
    if (amount <= 0.0) {
        return;
    }
    const double peak = source.peakCpsPerUnit * amount;
    const double sigma = SigmaKeV(source.lineKeV);
    std::vector<double> shape(rates.size());
    double shapeSum = 0.0;
    for (std::size_t i = 0; i < rates.size(); ++i) {
        shape[i] = ContinuumShape(startKeV + (static_cast<double>(i) + 0.5) * keVPerChannel, source.lineKeV);
        shapeSum += shape[i];
    }
    for (std::size_t i = 0; i < rates.size(); ++i) {
        const double low = startKeV + static_cast<double>(i) * keVPerChannel;
        rates[i] += peak * GaussianShare(source.lineKeV, sigma, low, low + keVPerChannel);
        if (shapeSum > 0.0) {
            rates[i] += peak * source.continuumRatio * shape[i] / shapeSum;
        }
    }
}

} // namespace

Formation LayeredFormationAt(double depthMetres)
{
    if (!std::isfinite(depthMetres) || depthMetres < 0.0) {
        depthMetres = 0.0;
    }
    const double inCycle = std::fmod(depthMetres, cycleMetres);
    double top = 0.0;
    for (std::size_t i = 0; i < beds.size(); ++i) {
        const double bottom = top + beds[i].thicknessMetres;
        if (inCycle < bottom || i + 1 == beds.size()) {
            const Formation& here = beds[i].formation;
            const Formation& above = beds[(i + beds.size() - 1) % beds.size()].formation;
            const Formation& below = beds[(i + 1) % beds.size()].formation;
            const double fromTop = inCycle - top;
            const double toBottom = bottom - inCycle;
            // The first bed of the first cycle has open ground above it.
            const bool hasBedAbove = depthMetres >= cycleMetres || i > 0;
            if (fromTop < transitionMetres && hasBedAbove) {
                return Blend(here, above, 0.5 + 0.5 * fromTop / transitionMetres);
            }
            if (toBottom < transitionMetres) {
                return Blend(here, below, 0.5 + 0.5 * toBottom / transitionMetres);
            }
            return here;
        }
        top = bottom;
    }
    return beds.front().formation;
}

std::vector<double> ExpectedChannelRates(const Formation& formation, int channels, double keVPerChannel,
                                         double startKeV)
{
    std::vector<double> rates(channels > 0 ? static_cast<std::size_t>(channels) : 0, 0.0);
    if (rates.empty() || !(keVPerChannel > 0.0)) {
        return rates;
    }
    AddSource(rates, potassium, formation.potassiumPercent, keVPerChannel, startKeV);
    AddSource(rates, uranium, formation.uraniumPpm, keVPerChannel, startKeV);
    AddSource(rates, thorium, formation.thoriumPpm, keVPerChannel, startKeV);
    const double top = 3000.0;
    for (std::size_t i = 0; i < rates.size(); ++i) {
        const double energy = startKeV + (static_cast<double>(i) + 0.5) * keVPerChannel;
        if (energy < top) {
            rates[i] += backgroundCps * keVPerChannel / (top - thresholdKeV) * ThresholdGain(energy);
        }
    }
    return rates;
}

std::vector<std::uint32_t> SampleChannelCounts(const std::vector<double>& ratesPerSecond, double countTimeMs,
                                               std::mt19937_64& random)
{
    std::vector<std::uint32_t> counts(ratesPerSecond.size(), 0);
    const double seconds = countTimeMs > 0.0 ? countTimeMs / 1000.0 : 0.0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const double mean = ratesPerSecond[i] * seconds;
        if (mean <= 0.0) {
            continue;
        }
        std::poisson_distribution<std::uint32_t> poisson(mean);
        counts[i] = poisson(random);
    }
    return counts;
}
