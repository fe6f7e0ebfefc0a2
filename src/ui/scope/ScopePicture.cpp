/*
 * Paints the scope into an image: first the backdrop of zones, grid, energy axis and cursor, then
 * the curves on top. One DrawScopePicture paints everything anew; the other copies the backdrop
 * kept by a ScopeBackdrop, which repaints it only when something it shows has changed, and adds
 * the curves. The order of painting decides what covers what. Positions come from the scale
 * functions, which take the picture's width or height, so the drawing follows the image size.
 */
#include "ui/scope/ScopePicture.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstring>

#include "settings/NumberText.h"
#include "ui/scope/ScopeScale.h"

namespace {

enum class HAlign
{
    Left,
    Centre,
    Right
};
enum class VAlign
{
    Top,
    Bottom
};

// Sized in pixels, not points, because the labels are placed by pixel offsets.
QFont ScopeFont(int pixels)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setWeight(QFont::Light);
    return font;
}

// Writes `text` with its chosen edges on (x, y), as text alignment does.
void WriteText(QPainter& painter, int x, int y, const QString& text, HAlign h, VAlign v)
{
    const QFontMetrics metrics(painter.font());
    const int width = metrics.horizontalAdvance(text);
    const int left = h == HAlign::Left ? x : h == HAlign::Centre ? x - width / 2 : x - width;
    // drawText wants the baseline: a top edge lies one ascent above it, a bottom edge one descent
    // below.
    const int baseline = v == VAlign::Top ? y + metrics.ascent() : y - metrics.descent();
    painter.drawText(left, baseline, text);
}

// An energy label centred on `x`, moved inwards where it would be cut at an
// edge: a cut "60 keV" reads as another energy.
void WriteEnergyLabel(QPainter& painter, int x, const QString& text, int width)
{
    const int half = QFontMetrics(painter.font()).horizontalAdvance(text) / 2 + 1;
    // In a picture 400 wide, a label with a half width of 25 asked for at x = 395 is centred on
    // 375. Where the picture is narrower than the label, the left edge wins.
    const int centre = std::max(half, std::min(x, width - half));
    WriteText(painter, centre, 0, text, HAlign::Centre, VAlign::Top);
}

QString Format(const char* format, double value)
{
    return QString::fromStdString(FormatWithFixedFormat(value, format));
}

void DrawZones(QPainter& painter, const ScopeView& view, int width, int height)
{
    static constexpr QRgb kFills[3] = {ScopeColour::Zone1, ScopeColour::Zone2, ScopeColour::Zone3};
    painter.setFont(ScopeFont(48));
    for (int n = 0; n < 3; ++n) {
        const ScopeZone& zone = view.zones[n];
        const int left = EnergyX(zone.minMeV, width);
        const int right = EnergyX(zone.maxMeV, width);
        // A QRect built from two corners includes both, hence the -1: a zone from 100 to 200 fills
        // columns 100 to 199 and leaves 200 to a neighbour that starts there.
        painter.fillRect(QRect(QPoint(left, 0), QPoint(right - 1, height - 1)), QColor(kFills[n]));
        painter.setPen(QColor(ScopeColour::ZoneLabel));
        WriteText(painter, left + (right - left) / 2, height - 2, QString::fromStdString(zone.label),
                  HAlign::Centre, VAlign::Bottom);
    }
}

// Draws four lines at fifths of the height, with each label standing on its line. A full scale of
// 1000 gives 800, 600, 400 and 200 from the top down. On the logarithmic scale each fifth is one
// decade, from 1000 down to 0.1 at the bottom edge.
void DrawGrid(QPainter& painter, std::uint16_t fullScale, int width, int height)
{
    static const char* const kDecades[4] = {"1000", "100", "10", "1"};
    const bool log = fullScale == kLogFullScale;
    painter.setFont(ScopeFont(14));
    for (int j = 1; j <= 4; ++j) {
        const int y = static_cast<int>(height / 5.0 * j);
        painter.setPen(QColor(ScopeColour::Grid));
        painter.drawLine(0, y, width, y);
        painter.setPen(QColor(ScopeColour::GridLabel));
        const QString label =
            log ? QString::fromLatin1(kDecades[j - 1]) : Format("%.0f", fullScale / 5.0 * (5 - j));
        WriteText(painter, width, y, label, HAlign::Right, VAlign::Bottom);
    }
    WriteText(painter, width, height, QString::fromLatin1(log ? "0.1" : "0"), HAlign::Right, VAlign::Bottom);
}

void DrawEnergyAxis(QPainter& painter, int width, int height)
{
    static const char* const kLabels[5] = {"0.5 MeV", "1 MeV", "1.5 MeV", "2 MeV", "2.5 MeV"};
    painter.setFont(ScopeFont(14));
    painter.setPen(QColor(ScopeColour::EnergyLabel));
    WriteEnergyLabel(painter, 20, QStringLiteral("60 keV"), width);
    for (int j = 0; j < 5; ++j) {
        const int x = EnergyX(0.5 * (j + 1), width);
        painter.setPen(QColor(ScopeColour::Grid));
        painter.drawLine(x, 8, x, height);
        painter.setPen(QColor(ScopeColour::EnergyLabel));
        WriteEnergyLabel(painter, x + 4, QString::fromLatin1(kLabels[j]), width);
    }
    WriteEnergyLabel(painter, width - 15, QStringLiteral("3 MeV"), width);
}

void DrawCursor(QPainter& painter, int level, int width, int height)
{
    painter.setFont(ScopeFont(14));
    // Near either side the text is turned inwards so that it stays in the picture: level 10 (0.10
    // MeV) is written to the right of the cursor, level 290 to the left.
    const HAlign align = level < 18 ? HAlign::Left : level > 285 ? HAlign::Right : HAlign::Centre;
    const QString text = Format("%.2f", level / 100.0) + " MeV";
    const int textHeight = QFontMetrics(painter.font()).height();
    const int x = CursorX(level, width);
    painter.setPen(QPen(QColor(ScopeColour::Cursor), 1, Qt::DotLine));
    // The line starts where the upper label ends and stops 12 pixels above the bottom edge, where
    // the lower label stands.
    painter.drawLine(x, 2 * textHeight, x, height - 12);
    painter.setPen(QColor(ScopeColour::Cursor));
    WriteText(painter, x + 4, height, text, align, VAlign::Bottom);
    WriteText(painter, x + 4, 2 * textHeight, text, align, VAlign::Bottom);
}

void DrawCurve(QPainter& painter, const std::vector<QPoint>& points, QRgb colour)
{
    painter.setPen(QColor(colour));
    if (points.size() > 1) {
        painter.drawPolyline(points.data(), static_cast<int>(points.size()));
    }
}

void DrawCurves(QPainter& painter, const ScopeView& view, int width, int height)
{
    const int count = view.channelCount;
    // Data that is missing or shorter than the channel count is not indexed: its curve is drawn as
    // a flat line at zero.
    const bool haveLatest = view.latest && static_cast<int>(view.latest->size()) >= count;
    const bool haveSums = view.sums && static_cast<int>(view.sums->size()) >= count;
    std::vector<QPoint> latest, average;
    latest.reserve(count);
    average.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int x = static_cast<int>(ChannelX(i, count, width));
        const double cps = haveLatest ? ChannelCps((*view.latest)[i], view.countTimeMs, view.scaleCode) : 0.0;
        // Only the latest spectrum passes through ChannelCps. The sums are just divided by the
        // number of spectra, 600 over 4 giving 150, so they must already be in the unit of the
        // vertical axis. A count of zero gives 0 and no division.
        const double mean = haveSums && view.spectraCount > 0 ? (*view.sums)[i] / view.spectraCount : 0.0;
        latest.emplace_back(x, static_cast<int>(CountsY(cps, view.fullScale, height)));
        average.emplace_back(x, static_cast<int>(CountsY(mean, view.fullScale, height)));
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (view.spotType == 0 || view.spotType == 2) {
        DrawCurve(painter, latest, ScopeColour::Latest);
    }
    if (view.spotType == 1 || view.spotType == 2) {
        DrawCurve(painter, average, ScopeColour::Average);
    }
}

// Everything but the curves, over the whole of `picture`.
void DrawBackdrop(QImage& picture, const ScopeView& view)
{
    const int width = picture.width();
    const int height = picture.height();
    picture.fill(ScopeColour::Background);
    // A picture too small to draw in still gets its plain background. HasCurves applies the same
    // limits.
    if (width <= 0 || height <= 2) {
        return;
    }
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    if (view.useBackground) {
        DrawZones(painter, view, width, height);
    }
    DrawGrid(painter, view.fullScale, width, height);
    if (view.traceLength == 0) {
        painter.setFont(ScopeFont(14));
        const QString text = QStringLiteral("No DATA");
        const QFontMetrics metrics(painter.font());
        const int y = static_cast<int>(height * 0.5);
        // Blanks the patch behind the text, so that a zone or grid line already painted there does
        // not run through it.
        painter.fillRect(QRect(10, y - metrics.height(), metrics.horizontalAdvance(text), metrics.height()),
                         QColor(ScopeColour::Background));
        painter.setPen(QColor(ScopeColour::EnergyLabel));
        WriteText(painter, 10, y, text, HAlign::Left, VAlign::Bottom);
    }
    DrawEnergyAxis(painter, width, height);
    DrawCursor(painter, view.cursorLevel, width, height);
}

bool HasCurves(const QImage& picture, const ScopeView& view)
{
    return picture.width() > 0 && picture.height() > 2 && view.traceLength != 0 && view.channelCount > 0;
}

void DrawCurvesOver(QImage& picture, const ScopeView& view)
{
    QPainter painter(&picture);
    DrawCurves(painter, view, picture.width(), picture.height());
}

} // namespace

// Collects what DrawBackdrop depends on. A new input to the backdrop has to be added here too, or
// the kept image goes on showing the old state.
ScopeBackdrop::Shown ScopeBackdrop::ShownBy(QSize size, const ScopeView& view)
{
    Shown shown;
    shown.size = size;
    shown.fullScale = view.fullScale;
    shown.cursorLevel = view.cursorLevel;
    shown.noData = view.traceLength == 0;
    shown.useBackground = view.useBackground;
    // Zones count only while they are painted; otherwise a change in them would cause a needless
    // repaint.
    if (view.useBackground) {
        shown.zones = view.zones;
    }
    return shown;
}

const QImage& ScopeBackdrop::For(QSize size, const ScopeView& view)
{
    Shown shown = ShownBy(size, view);
    if (shown_ != shown) {
        // A change of level or cursor repaints into the same memory; only a new size needs a new
        // image.
        if (image_.size() != size) {
            image_ = QImage(size, QImage::Format_RGB32);
        }
        DrawBackdrop(image_, view);
        shown_ = std::move(shown);
        ++drawCount_;
    }
    return image_;
}

void DrawScopePicture(QImage& picture, const ScopeView& view)
{
    DrawBackdrop(picture, view);
    if (HasCurves(picture, view)) {
        DrawCurvesOver(picture, view);
    }
}

void DrawScopePicture(QImage& picture, const ScopeView& view, ScopeBackdrop& backdrop)
{
    const QImage& kept = backdrop.For(picture.size(), view);
    // An empty size gives a null image: there is nothing to copy, and the picture is left as it
    // came.
    if (kept.isNull()) {
        return;
    }
    // The raw copy below needs the same pixel layout on both sides. The size already agrees, as
    // the backdrop was asked for in the picture's own size.
    if (picture.format() != kept.format()) {
        picture = QImage(kept.size(), kept.format());
    }
    // Copied into the picture's own memory: a redraw allocates nothing.
    std::memcpy(picture.bits(), kept.constBits(), static_cast<std::size_t>(kept.sizeInBytes()));
    if (HasCurves(picture, view)) {
        DrawCurvesOver(picture, view);
    }
}
