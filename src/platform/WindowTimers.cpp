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
    const auto it = timers_.find(id);
    return it != timers_.end() && it->second->isActive();
}

void WindowTimers::SetHere(unsigned id, unsigned periodMs, TimerMode mode)
{
    // One timer object per id for the window's life: a tick that re-arms
    // itself ten times a second allocates nothing.
    QTimer*& timer = timers_[id];
    if (timer == nullptr) {
        timer = new QTimer(this);
        // A window's timers are not exact (neither were the platform's): the
        // few milliseconds of slack let the loop serve the timers of every
        // window that fall due together in one wake-up.
        timer->setTimerType(Qt::CoarseTimer);
        connect(timer, &QTimer::timeout, this, [this, id] { Fire(id); });
    }
    timer->setSingleShot(mode == TimerMode::OneShot);
    timer->start(static_cast<int>(std::min<unsigned>(periodMs, INT_MAX)));
}

bool WindowTimers::KillHere(unsigned id)
{
    const auto it = timers_.find(id);
    if (it == timers_.end() || !it->second->isActive()) {
        return false;
    }
    it->second->stop();
    return true;
}

void WindowTimers::Fire(unsigned id)
{
    // A single-shot QTimer has stopped before its timeout arrives here, so a
    // one-shot timer is no longer active while its handler runs.
    if (onTimer_) {
        onTimer_(id);
    }
}
