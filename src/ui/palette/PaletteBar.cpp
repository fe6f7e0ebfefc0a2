/*
 * Paints the current colour table as vertical lines, one per pixel column, inside a black frame.
 */
#include "ui/palette/PaletteBar.h"

#include <QPainter>

#include "ui/palette/LogPalette.h"

PaletteBar::PaletteBar(std::function<bool()> greys, QWidget* parent)
    : QWidget(parent), greys_(std::move(greys))
{
}

int PaletteBar::LevelAt(int x, int width)
{
    // At width 512 two columns share a level; at 128 every second level is skipped. The width test
    // prevents a division by zero.
    return width <= 0 ? 0 : (x * 256 / width) & 0xFF;
}

void PaletteBar::paintEvent(QPaintEvent*)
{
    const auto table = LogPalette();
    const bool greys = greys_ && greys_();
    QPainter painter(this);
    const int w = width();
    for (int x = 0; x < w; ++x) {
        painter.setPen(QColor::fromRgb(LogPalettePixel(*table, LevelAt(x, w), greys)));
        painter.drawLine(x, 0, x, height() - 1);
    }
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
