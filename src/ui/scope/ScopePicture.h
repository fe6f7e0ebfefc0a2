#pragma once
#include <QImage>
#include <QSize>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Everything one picture of the scope shows.
struct ScopeZone
{
    double minMeV = 0.0;
    double maxMeV = 0.0;
    std::string label;
    bool operator==(const ScopeZone&) const = default;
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

// What stays from one spectrum to the next: the background, zones, grid,
// axis and cursor, with their texts. Shaping the texts is much of a redraw's
// work, so they are kept drawn and drawn anew only when one of them changes.
class ScopeBackdrop
{
public:
    // The backdrop of `view` at `size`.
    const QImage& For(QSize size, const ScopeView& view);
    // How many times it was drawn, for those who check that it is kept.
    int DrawCount() const { return drawCount_; }

private:
    struct Shown
    {
        QSize size;
        std::uint16_t fullScale = 0;
        int cursorLevel = 0;
        bool noData = false;
        bool useBackground = false;
        std::array<ScopeZone, 3> zones;
        bool operator==(const Shown&) const = default;
    };
    static Shown ShownBy(QSize size, const ScopeView& view);

    std::optional<Shown> shown_;
    QImage image_;
    int drawCount_ = 0;
};

// Draws the whole picture over `picture`, whose size it keeps.
void DrawScopePicture(QImage& picture, const ScopeView& view);
// The same picture (in RGB32), from a backdrop kept between redraws.
void DrawScopePicture(QImage& picture, const ScopeView& view, ScopeBackdrop& backdrop);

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
