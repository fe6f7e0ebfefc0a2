#pragma once
#include <QObject>
#include <functional>
#include <map>

class QTimer;

enum class TimerMode
{
    Repeat,  // fires every period until killed
    OneShot, // fires once and is gone before the handler runs, so it may re-arm
};

// The timers of one window, by the caller's ids. Setting an id that runs
// restarts it with the new period. Set and Kill may be called from any thread:
// a worker's call is handed to the window's thread, where every timer lives and
// every handler runs.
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
    void SetHere(unsigned id, unsigned periodMs, TimerMode mode);
    bool KillHere(unsigned id);
    void Fire(unsigned id);

    std::function<void(unsigned)> onTimer_;
    std::map<unsigned, QTimer*> timers_;
};
