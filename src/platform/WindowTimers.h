#pragma once
#include <QObject>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

#include "platform/WindowHandles.h"

class QTimer;

enum class TimerMode
{
    Repeat,  // fires every period until killed
    OneShot, // fires once and is gone before the handler runs, so it may re-arm
};

// The timers of one window, by the caller's ids. Setting an id that runs
// restarts it with the new period. Set and Kill may be called from any thread:
// a worker's call is handed to the window's thread, where every timer lives and
// every handler runs. Whatever thread they come from, the last Set or Kill of an
// id made is the one that holds.
class WindowTimers : public QObject
{
    Q_OBJECT
public:
    WindowTimers(QObject* owner, std::function<void(unsigned)> onTimer);
    ~WindowTimers() override;

    unsigned Set(unsigned id, unsigned periodMs, TimerMode mode = TimerMode::Repeat);
    bool Kill(unsigned id);
    // GUI thread only.
    bool IsActive(unsigned id) const;

private:
    // The latest call made for one id, and whether it is a worker's Set that
    // the GUI thread has not run yet.
    struct LatestCall
    {
        std::uint64_t number = 0;
        bool pendingSet = false;
    };

    std::uint64_t NoteCall(unsigned id, bool pendingSet, bool* wasPendingSet = nullptr);
    // True when call `number` is still the latest for `id`; a Set that runs
    // now is no longer pending.
    bool IsLatest(unsigned id, std::uint64_t number, bool runningSet);
    void SetHere(unsigned id, unsigned periodMs, TimerMode mode);
    bool KillHere(unsigned id);
    void Fire(unsigned id);

    std::function<void(unsigned)> onTimer_;
    HWND handle_ = 0;                    // a worker's Set or Kill reaches the timers through it
    std::map<unsigned, QTimer*> timers_; // GUI thread only

    std::mutex callsMutex_;
    std::uint64_t callCount_ = 0;
    std::map<unsigned, LatestCall> latestCalls_;
};
