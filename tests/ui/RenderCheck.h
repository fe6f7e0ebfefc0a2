#pragma once
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>
#include <optional>
#include <sstream>
#include <string>

#include "support/ConditionWait.h"

// Renders land beside the test program, in the build folder, for a look.
inline QString SaveRender(const QImage& image, const QString& name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/renders");
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    image.save(path);
    return path;
}

// The box of the pixels that `isInk` picks; empty when none.
template <typename IsInk> QRect InkBox(const QImage& image, IsInk isInk)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (isInk(image.pixel(x, y))) {
                box = box.united(QRect(x, y, 1, 1));
            }
        }
    }
    return box;
}

// The first row where two images differ, and how many pixels do.
inline std::string Difference(const QImage& shown, const QImage& expected)
{
    if (shown.size() != expected.size()) {
        return "sizes differ";
    }
    std::optional<int> firstRow;
    long pixels = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != expected.pixel(x, y)) {
                firstRow = firstRow.value_or(y);
                ++pixels;
            }
        }
    }
    std::ostringstream text;
    text << pixels << " pixels differ";
    if (firstRow) {
        text << ", the first in row " << *firstRow;
    }
    return text.str();
}

// What a window shows, painted over a colour that no window uses.
inline QImage Rendered(QWidget& window)
{
    QImage image(window.size(), QImage::Format_RGB32);
    image.fill(0xFFFF00FF);
    window.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}
