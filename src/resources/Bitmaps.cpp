/*
 * Paints the two built-in bitmaps in code when they are asked for, so no picture file is read.
 * LoadBitmapResource chooses by id: the logo layers a gradient, rays, lettering, a spectrum curve
 * and a border over a blank image, while the grey field is that blank image alone. Nothing is
 * cached, so a known id is painted afresh on each call.
 */
#include "resources/Bitmaps.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

const QColor kGreyField(192, 192, 192);
const QColor kNavy(20, 45, 95);
const QColor kRayYellow(255, 190, 0);

QImage BlankBitmap(const QColor& colour)
{
    QImage image(kLogoBitmapWidth, kLogoBitmapHeight, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// A natural-gamma spectrum: a falling continuum with the potassium, uranium
// and thorium peaks, drawn left to right across `area`.
QPainterPath SpectrumPath(const QRectF& area)
{
    struct Peak
    {
        double at;     // fraction of the width
        double height; // fraction of the height
    };
    const Peak peaks[] = {{0.46, 0.55}, {0.58, 0.35}, {0.86, 0.45}};
    QPainterPath path;
    const int steps = 120;
    for (int i = 0; i <= steps; ++i) {
        const double x = static_cast<double>(i) / steps;
        double y = 0.9 * std::exp(-3.2 * x);
        for (const auto& peak : peaks) {
            // With 120 steps the points lie about 0.0083 apart, less than half the 0.018 peak
            // width, so no peak can fall between two of them. At 0.46 the sum is about 0.21 + 0.55
            // = 0.76, still below the cap of 1.
            const double d = (x - peak.at) / 0.018;
            y += peak.height * std::exp(-d * d);
        }
        const QPointF point(area.left() + x * area.width(), area.bottom() - std::min(y, 1.0) * area.height());
        if (i == 0) {
            path.moveTo(point);
        } else {
            path.lineTo(point);
        }
    }
    return path;
}

void DrawRays(QPainter& p, const QPointF& source)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kRayYellow);
    p.drawEllipse(source, 4.0, 4.0);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kRayYellow, 2.5, Qt::SolidLine, Qt::RoundCap));
    for (double radius : {10.0, 17.0, 24.0}) {
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock:
        // each arc starts at 15 degrees and spans 60, so the rays open to the upper right.
        p.drawArc(QRectF(source.x() - radius, source.y() - radius, 2 * radius, 2 * radius), 15 * 16, 60 * 16);
    }
}

QImage DrawLogo()
{
    QImage image = BlankBitmap(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient sky(0, 0, 0, kLogoBitmapHeight);
    sky.setColorAt(0, QColor(245, 248, 252));
    sky.setColorAt(1, QColor(220, 230, 242));
    p.fillRect(image.rect(), sky);

    DrawRays(p, QPointF(16, 52));

    QFont letters(QStringLiteral("DejaVu Sans"));
    letters.setPixelSize(44);
    letters.setBold(true);
    p.setFont(letters);
    p.setPen(kNavy);
    p.drawText(QRectF(38, 8, 108, 52), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ZEV"));

    p.setPen(QPen(QColor(200, 90, 0), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(SpectrumPath(QRectF(10, 64, 130, 34)));
    p.setPen(QPen(kNavy, 1.0));
    p.drawLine(QPointF(10, 98.5), QPointF(140, 98.5));

    QFont caption(QStringLiteral("DejaVu Sans"));
    caption.setPixelSize(10);
    p.setFont(caption);
    p.drawText(QRectF(0, 102, kLogoBitmapWidth, 14), Qt::AlignCenter,
               QStringLiteral("gamma spectral logging"));

    p.setPen(QPen(QColor(150, 160, 175), 1.0));
    p.setBrush(Qt::NoBrush);
    // The half-pixel offset centres the one-pixel pen on whole pixels: the right edge lies at
    // 149.5 and so covers column 149, the last one.
    p.drawRect(QRectF(0.5, 0.5, kLogoBitmapWidth - 1, kLogoBitmapHeight - 1));
    return image;
}

} // namespace

QImage LoadBitmapResource(int id)
{
    switch (id) {
    case BitmapId::Logo:
        return DrawLogo();
    case BitmapId::GreyField:
        return BlankBitmap(kGreyField);
    default:
        return {};
    }
}
