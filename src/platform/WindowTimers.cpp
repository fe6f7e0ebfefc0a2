#include "platform/WindowTimers.h"

#include <QThread>
#include <QTimer>

WindowTimers::WindowTimers(QObject* owner, std::function<void(unsigned)> onTimer)
    : QObject(owner), onTimer_(std::move(onTimer))
{
}

WindowTimers::~WindowTimers() = default;

unsigned WindowTimers::Set(unsigned id, unsigned periodMs, TimerMode mode)
{
    if (id == 0) {
        return 0;
    }
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, id, periodMs, mode] { SetHere(id, periodMs, mode); }, Qt::QueuedConnection);
        return id;
    }
    SetHere(id, periodMs, mode);
    return id;
}

bool WindowTimers::Kill(unsigned id)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, id] { KillHere(id); }, Qt::QueuedConnection);
        return true;
    }
    return KillHere(id);
}

bool WindowTimers::IsActive(unsigned id) const
{
    return timers_.count(id) != 0;
}

void WindowTimers::SetHere(unsigned id, unsigned periodMs, TimerMode mode)
{
    QTimer*& timer = timers_[id];
    if (timer == nullptr) {
        timer = new QTimer(this);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, [this, id] { Fire(id); });
    }
    timer->setSingleShot(mode == TimerMode::OneShot);
    timer->start(static_cast<int>(periodMs));
}

bool WindowTimers::KillHere(unsigned id)
{
    const auto it = timers_.find(id);
    if (it == timers_.end()) {
        return false;
    }
    it->second->stop();
    it->second->deleteLater();
    timers_.erase(it);
    return true;
}

void WindowTimers::Fire(unsigned id)
{
    const auto it = timers_.find(id);
    if (it == timers_.end()) {
        return;
    }
    if (it->second->isSingleShot()) {
        it->second->deleteLater();
        timers_.erase(it);
    }
    if (onTimer_) {
        onTimer_(id);
    }
}
