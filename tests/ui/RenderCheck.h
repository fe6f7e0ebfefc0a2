#pragma once
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QRect>
#include <QString>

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
