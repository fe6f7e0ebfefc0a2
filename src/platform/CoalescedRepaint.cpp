#include "platform/CoalescedRepaint.h"

#include <QTimer>
#include <algorithm>
#include <climits>

#include "platform/GuiWait.h"

CoalescedRepaint::CoalescedRepaint(QObject* owner, unsigned periodMs, std::function<void()> redraw)
    : CoalescedRepaint(
          owner, [periodMs] { return periodMs; }, std::move(redraw))
{
}

CoalescedRepaint::CoalescedRepaint(QObject* owner, std::function<unsigned()> periodMs,
                                   std::function<void()> redraw)
    : QObject(owner), periodMs_(std::move(periodMs)), redraw_(std::move(redraw)), timer_(new QTimer(this)),
      handle_(RegisterHandle(this))
{
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, [this] { Fire(); });
}

CoalescedRepaint::~CoalescedRepaint()
{
    // Before the timer goes: an arming still queued must find nothing.
    UnregisterWindow(handle_);
}

void CoalescedRepaint::RequestRepaint()
{
    if (pending_.exchange(true)) {
        return;
    }
    if (IsGuiThread()) {
        Arm();
    } else {
        PostToWindow(handle_, [this] { Arm(); });
    }
}

void CoalescedRepaint::Arm()
{
    timer_->start(static_cast<int>(std::min<unsigned>(periodMs_(), INT_MAX)));
}

void CoalescedRepaint::Fire()
{
    // Cleared first, so that a request from inside the redraw, or one racing
    // with it, is drawn at the next period.
    pending_.store(false);
    if (redraw_) {
        redraw_();
    }
}
