#pragma once
#include <QColor>
#include <QImage>

#include "mainwnd/ZEVDlg.h"

// The sonde lamp as drawn in the status bar: 'G' green, 'g' grey. The grey
// lamp has no pixel where green stands well above red and blue.
inline char LampAsDrawn(CZEV_Dlg& window)
{
    const QImage bar = window.statusBar.grab().toImage();
    const QRect part = window.statusBar.GetRect(6);
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x) {
            const QColor colour = bar.pixelColor(x, y);
            if (colour.green() > colour.red() + 60 && colour.green() > colour.blue() + 60) {
                return 'G';
            }
        }
    }
    return 'g';
}
