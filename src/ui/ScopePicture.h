#pragma once
#include <QImage>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Everything one picture of the scope shows.
struct ScopeZone
{
    double minMeV = 0.0;
    double maxMeV = 0.0;
    std::string label;
};

struct ScopeView
{
    int traceLength = 0; // 0: no spectrum yet
    int channelCount = 0;
    int scaleCode = 0;
    std::uint32_t countTimeMs = 0;
    const std::vector<std::uint16_t>* latest = nullptr; // raw channel values
    const std::vector<double>* sums = nullptr;          // per channel, cps summed
    std::uint32_t spectraCount = 0;
    std::uint16_t fullScale = 65000;
    int cursorLevel = 146;
    int spotType = 0; // 0 latest, 1 average, 2 both
    bool useBackground = false;
    std::array<ScopeZone, 3> zones;
};

// Draws the whole picture over `picture`, whose size it keeps.
void DrawScopePicture(QImage& picture, const ScopeView& view);

// The picture's colours, for those who check it.
namespace ScopeColour {
constexpr QRgb Background = 0xFF000000;
constexpr QRgb Zone1 = 0xFF000050;
constexpr QRgb Zone2 = 0xFF005000;
constexpr QRgb Zone3 = 0xFF500050;
constexpr QRgb ZoneLabel = 0xFF646464;
constexpr QRgb Grid = 0xFF007F00;
constexpr QRgb GridLabel = 0xFFA0FFFF;
constexpr QRgb EnergyLabel = 0xFFFFFF00;
constexpr QRgb Cursor = 0xFF09FFFC;
constexpr QRgb Latest = 0xFFFFFF00;
constexpr QRgb Average = 0xFFFF7E00;
} // namespace ScopeColour
