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
    const BlocksLock lock;
    theApp.WellHeader(lock) = block;
}

inline WellHeaderBlock WellHeader()
{
    const BlocksLock lock;
    return theApp.WellHeader(lock);
}

// Types `text` into a widget key by key, as the operator would.
inline void TypeInto(QWidget* widget, const std::string& text)
{
    for (char c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar::fromLatin1(c)));
        QApplication::sendEvent(widget, &press);
    }
}
