#pragma once
#include <QObject>
#include <atomic>
#include <functional>

#include "platform/WindowHandles.h"

class QTimer;

// Samples arrive far more often than a control can usefully be redrawn, and
// from the threads that receive or replay them. Each sample only asks for a
// redraw; the first request arms a one-shot timer of the period on the GUI
// thread, later ones add nothing until it has fired, and the redraw then draws
// whatever is latest. So a control is redrawn at most once per period, and a
// flood of samples queues one call to the GUI thread, not one per sample.
class CoalescedRepaint : public QObject
{
public:
    // Lives on the GUI thread with `owner`, whose end ends it; `redraw` runs
    // there, `periodMs` after the first request since the last redraw.
    CoalescedRepaint(QObject* owner, unsigned periodMs, std::function<void()> redraw);
    // The same with a period that may change: it is asked for whenever the
    // timer is armed, on the GUI thread.
    CoalescedRepaint(QObject* owner, std::function<unsigned()> periodMs, std::function<void()> redraw);
    ~CoalescedRepaint() override;

    // Any thread. A request made while `redraw` runs arms the timer again, so
    // a sample that came during a redraw is not left undrawn.
    void RequestRepaint();
    // Whether a redraw is requested and has not run yet.
    bool IsPending() const { return pending_.load(); }

private:
    void Arm();
    void Fire();

    std::function<unsigned()> periodMs_;
    std::function<void()> redraw_;
    QTimer* timer_ = nullptr;
    HWND handle_ = 0;
    std::atomic<bool> pending_{false};
};
