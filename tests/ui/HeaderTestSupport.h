#pragma once
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <mutex>
#include <string>

#include "app/ZEV.h"
#include "support/TestApplication.h"

// The well header every header dialog test starts from.
inline void SetWellHeader(const WellHeaderBlock& block)
{
    std::lock_guard lock(theApp.blocksMutex);
    *theApp.pWellHeader = block;
}

inline WellHeaderBlock WellHeader()
{
    std::lock_guard lock(theApp.blocksMutex);
    return *theApp.pWellHeader;
}

// Types `text` into a widget key by key, as the operator would.
inline void TypeInto(QWidget* widget, const std::string& text)
{
    for (char c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar::fromLatin1(c)));
        QApplication::sendEvent(widget, &press);
    }
}
