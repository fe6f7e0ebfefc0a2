/*
 * Converts colours between COLORREF and Qt, and makes images, pens and fonts. A font is fitted by
 * measuring candidates, height before width, because the stretch is worked out from the character
 * width at the final pixel size.
 */
#include "platform/DrawingHelpers.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

QColor ColorFromRef(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

COLORREF RefFromColor(const QColor& color)
{
    // A colour held in another model, such as HSV, is converted first; alpha is dropped.
    const QColor rgb = color.toRgb();
    return RGB(rgb.red(), rgb.green(), rgb.blue());
}

QImage MakeImage32(int width, int height, COLORREF fill)
{
    // A QImage with a zero side would be null, so each side is at least 1.
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32);
    image.fill(PixelFromRef(fill));
    return image;
}

QFont MakeFont(const std::string& face, int height, int width, int weight)
{
    QFont font(QString::fromStdString(face));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight <= 0 ? 400 : weight, 100, 900)));
    const int wanted = std::max(std::abs(height), 1);
    font.setPixelSize(wanted);
    if (height > 0) {
        // The cell is taller than the em; shrink until the cell fits the height.
        for (int pixels = wanted; pixels > 1; --pixels) {
            // Ends at 2 pixels even if that cell is still too tall.
            font.setPixelSize(pixels);
            if (QFontMetrics(font).height() <= wanted) {
                break;
            }
        }
    }
    if (width > 0) {
        const int natural = QFontMetrics(font).averageCharWidth();
        if (natural > 0 && natural != width) {
            // Metrics round, so settle on the widest stretch that does not
            // exceed the asked width.
            int stretch = std::clamp(static_cast<int>(std::lround(100.0 * width / natural)), 1, 4000);
            // First estimate: a natural width of 8 and an asked width of 6 give 75 percent.
            font.setStretch(stretch);
            while (stretch > 1 && QFontMetrics(font).averageCharWidth() > width) {
                font.setStretch(--stretch);
            }
            // Several stretches can measure the same, so climb until the next one would be too
            // wide; trying it on a copy keeps the last fit.
            while (stretch < 4000) {
                QFont wider = font;
                wider.setStretch(stretch + 1);
                if (QFontMetrics(wider).averageCharWidth() > width) {
                    break;
                }
                font = wider;
                ++stretch;
            }
        }
    }
    return font;
}

QPen DottedPen(COLORREF color)
{
    QPen pen(ColorFromRef(color));
    // Width 0 makes the pen cosmetic: one pixel under any painter scaling.
    pen.setWidth(0);
    pen.setStyle(Qt::DotLine);
    return pen;
}
