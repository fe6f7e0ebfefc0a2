#pragma once
#include <QApplication>
#include <QCursor>

// Whether the wait cursor shows over the program now; GUI thread.
inline bool WaitCursorShown()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return false;
    }
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

// The wait cursor for the life of the object, restored on every way out.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// A box that waits for the operator's answer shows the ordinary cursor, also
// when it opens inside a wait: nobody answers a box that looks busy. The wait
// cursor is back once the box is answered. GUI thread.
class AnswerCursor
{
public:
    AnswerCursor() : coversWait_(WaitCursorShown())
    {
        if (coversWait_) {
            QApplication::setOverrideCursor(Qt::ArrowCursor);
        }
    }
    ~AnswerCursor()
    {
        if (coversWait_) {
            QApplication::restoreOverrideCursor();
        }
    }
    AnswerCursor(const AnswerCursor&) = delete;
    AnswerCursor& operator=(const AnswerCursor&) = delete;

private:
    bool coversWait_;
};
