#include "platform/WindowTimers.h"

#include "platform/GuiThreadCheck.h"

#include <QThread>
#include <QTimer>
#include <algorithm>
#include <climits>

WindowTimers::WindowTimers(QObject* owner, std::function<void(unsigned)> onTimer)
    : QObject(owner), onTimer_(std::move(onTimer)), handle_(RegisterHandle(this))
{
}

WindowTimers::~WindowTimers()
{
    // Before the members go: a worker's call still queued must find no timers.
    UnregisterWindow(handle_);
}

unsigned WindowTimers::Set(unsigned id, unsigned periodMs, TimerMode mode)
{
    if (id == 0) {
        return 0;
    }
    if (QThread::currentThread() != thread()) {
        const std::uint64_t number = NoteCall(id, true);
        PostToWindow(handle_, [this, id, periodMs, mode, number] {
            if (IsLatest(id, number, true)) {
                SetHere(id, periodMs, mode);
            }
        });
        return id;
    }
    NoteCall(id, false);
    SetHere(id, periodMs, mode);
    return id;
}

bool WindowTimers::Kill(unsigned id)
{
    bool wasPendingSet = false;
    const std::uint64_t number = NoteCall(id, false, &wasPendingSet);
    if (QThread::currentThread() != thread()) {
        PostToWindow(handle_, [this, id, number] {
            if (IsLatest(id, number, false)) {
                KillHere(id);
            }
        });
        return true;
    }
    // A worker's Set still on its way was overtaken by this call and is dropped.
    return KillHere(id) || wasPendingSet;
}

std::uint64_t WindowTimers::NoteCall(unsigned id, bool pendingSet, bool* wasPendingSet)
{
    const std::lock_guard lock(callsMutex_);
    LatestCall& latest = latestCalls_[id];
    if (wasPendingSet != nullptr) {
        *wasPendingSet = latest.pendingSet;
    }
    latest.number = ++callCount_;
    latest.pendingSet = pendingSet;
    return latest.number;
}

bool WindowTimers::IsLatest(unsigned id, std::uint64_t number, bool runningSet)
{
    const std::lock_guard lock(callsMutex_);
    const auto it = latestCalls_.find(id);
    if (it == latestCalls_.end() || it->second.number != number) {
        return false;
    }
    if (runningSet) {
        it->second.pendingSet = false;
    }
    return true;
}

bool WindowTimers::IsActive(unsigned id) const
{
    AssertGuiThread();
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
    timer->start(static_cast<int>(std::min<unsigned>(periodMs, INT_MAX)));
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
