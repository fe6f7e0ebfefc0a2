/*
 * Turns a template's font into base units and its rectangles into pixels: the font is measured
 * once, and MulDiv then scales and rounds each coordinate by that measure.
 */
#include "platform/DialogUnits.h"

#include <QFontMetrics>
#include <cstdint>

int MulDiv(int a, int b, int c)
{
    if (c == 0) {
        return 0;
    }
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    // Rounding on magnitudes treats both signs alike: -7 * 1 / 2 becomes (7 + 1) / 2 = 4, then -4.
    const std::int64_t half = (c > 0 ? c : -c) / 2;
    const bool negative = (product < 0) != (c < 0);
    const std::int64_t magnitude = ((product < 0 ? -product : product) + half) / (c > 0 ? c : -c);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

QFont MakeDialogFont(const std::string& face, int pointSize)
{
    QFont font(QString::fromStdString(face));
    // 8 points give 768 / 72, rounded to 11 pixels; sizes of 0 or less count as 8.
    font.setPixelSize(MulDiv(pointSize > 0 ? pointSize : 8, 96, 72));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    DialogBaseUnits base;
    // Dividing by 26 gives twice the average, so the halving can round: 338 gives 13, then 7.
    base.x = (letters / 26 + 1) / 2;
    base.y = metrics.height();
    return base;
}

QRect DialogUnitsToPixels(const QRect& units, const DialogBaseUnits& base)
{
    return QRect(MulDiv(units.x(), base.x, 4), MulDiv(units.y(), base.y, 8), MulDiv(units.width(), base.x, 4),
                 MulDiv(units.height(), base.y, 8));
}
