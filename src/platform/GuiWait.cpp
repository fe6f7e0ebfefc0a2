#include "platform/GuiWait.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// A condition may be changed by another thread that posts no event, so it is
// checked again after a pause that doubles from the first to the longest: a
// short wait still ends within about its own length, and a long one wakes 20
// times a second instead of a thousand. Any event ends the pause of the GUI
// thread at once, and with it the wait for a condition that its handler met.
constexpr auto kFirstRecheck = std::chrono::milliseconds(1);
constexpr auto kLongestRecheck = std::chrono::milliseconds(50);

std::chrono::milliseconds RoundedUp(Clock::duration duration)
{
    return std::chrono::ceil<std::chrono::milliseconds>(duration);
}

// Sleeps in the event loop until an event has been delivered or `pause`
// has passed.
void WaitForEvents(std::chrono::milliseconds pause)
{
    QTimer wakeUp;
    wakeUp.setSingleShot(true);
    wakeUp.setTimerType(Qt::PreciseTimer);
    wakeUp.start(pause);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void Pause(std::chrono::milliseconds pause)
{
    if (IsGuiThread()) {
        WaitForEvents(pause);
    } else {
        std::this_thread::sleep_for(pause);
    }
}

bool WaitUntil(const std::function<bool()>& done, std::optional<Clock::time_point> deadline)
{
    auto recheck = kFirstRecheck;
    for (;;) {
        if (done()) {
            return true;
        }
        PumpEvents();
        if (done()) {
            return true;
        }
        auto pause = recheck;
        if (deadline) {
            const auto now = Clock::now();
            if (now >= *deadline) {
                return false;
            }
            pause = std::min(pause, RoundedUp(*deadline - now));
        }
        Pause(pause);
        recheck = std::min(recheck * 2, kLongestRecheck);
    }
}

} // namespace

bool IsGuiThread()
{
    auto* app = QCoreApplication::instance();
    return app != nullptr && app->thread() == QThread::currentThread();
}

void PumpEvents()
{
    if (IsGuiThread()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

bool WaitPumping(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    return WaitUntil(done, Clock::now() + timeout);
}

void WaitPumping(const std::function<bool()>& done)
{
    WaitUntil(done, std::nullopt);
}

void SleepPumping(std::chrono::milliseconds duration)
{
    WaitPumping([] { return false; }, duration);
}
