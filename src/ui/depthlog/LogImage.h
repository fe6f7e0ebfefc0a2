#pragma once
#include <QFont>
#include <QImage>
#include <QPoint>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "ui/depthlog/LogRowMath.h"
#include "ui/palette/LogPalette.h"

// What a row takes from the rest of the program, read once per sample.
struct LogRowSettings
{
    std::uint32_t countTimeMs = 1000;
    bool blackAndWhite = false;
    int countFullScale = 0;
    int scopeMaximumLevel = 0; // 1: logarithmic
    std::shared_ptr<const LogPaletteTable> palette;
};

// One sample as the image takes it.
struct LogSample
{
    std::span<const std::uint8_t> block;
    double depth = 0.0; // m
    int depthScale = 25;
    int recordingMode = 0;
    int spectrumMode = 0; // 1: 250 channels, 2: 500
    int depthIntervalCm = 10;
    std::uint16_t countRate = 0;
};

// The depth-log image: a ring of three screens of rows, each row the count
// curve, the depth track and the spectrum in colours. The newest screen always
// lies whole between the margins, so the window copies it in one piece.
class LogImage
{
public:
    static constexpr int kWidth = 812;
    static constexpr int kRowsPerScreen = 1180;
    static constexpr int kHeight = 3 * kRowsPerScreen;
    static constexpr int kMargin = 32;
    static constexpr int kCurveColumns = 124;
    static constexpr int kTrackLeft = 124;
    static constexpr int kTrackColumns = 44;
    static constexpr int kSpectrumLeft = 168;
    static constexpr int kSpectrumColumns = 500;
    static constexpr QRgb kCurveBackground = 0xFFFFFFFF;
    static constexpr QRgb kTrackBackground = 0xFFF0F0F0;
    static constexpr QRgb kSpectrumBackground = 0xFFF9F4E7;
    static constexpr QRgb kInk = 0xFF000000;
    static constexpr QRgb kCurveInk = 0xFFFF0000;

    LogImage();
    bool IsNull() const { return image_.isNull(); }
    void SetLabelFont(const QFont& font) { labelFont_ = font; }

    void Clear();
    // False when the sample is not drawn (a spectrum mode above 2).
    bool AddData(const LogSample& sample, const LogRowSettings& settings);

    bool GrowsDown() const { return growsDown_; }
    int RingRow() const { return ring_; }
    // The newest screen's first image row; its rows run on from there.
    int NewestScreenTop() const { return ring_; }
    // The image rows a window of `height` rows shows: `first` of them from
    // image row `top`, all within the newest screen; `first` leads when the
    // window is taller than a screen and the log grows down.
    struct Visible
    {
        int top = 0;
        int rows = 0;
        int windowRow = 0;
    };
    Visible VisibleRows(int height) const;
    const QImage& Image() const { return image_; }

private:
    void AddLine(const LogSample& sample, const LogRowSettings& settings, double depth, double count);
    int NextRow();
    void MoveScreen(int toRow);
    void DrawRow(int row, const LogSample& sample, const LogRowSettings& settings, std::int64_t depthCm,
                 double count);
    void DrawSpectrum(QRgb* pixels, const LogSample& sample, const LogRowSettings& settings) const;
    void DrawTrack(int row, std::int64_t depthCm, int scale);
    void FillTrack(QRgb* pixels, int tick) const;
    void DrawMarkLine(QRgb* pixels, bool solid) const;
    void DrawLabel(int row, std::int64_t valueCm, bool negative);
    void DrawCurve(int row, double count, int fullScale);
    void PlotCurveLine(QPoint from, QPoint to);

    QImage image_;
    QFont labelFont_;
    int ring_ = kMargin;
    bool growsDown_ = false;
    std::optional<std::int64_t> lastMark_;
    int rowsSinceTick_ = 0;
    int labelRows_ = 0;
    int labelMargin_ = 0;
    int prevCount_ = -999;
    int count_ = -1;
    std::optional<QPoint> curveEnd_;
    int vScale_ = 25;
    int mode_ = 0;
};
