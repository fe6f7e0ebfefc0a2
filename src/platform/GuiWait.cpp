#include "platform/GuiWait.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <thread>

namespace {
// Short enough that a worker's send or box is answered without a noticeable
// delay, long enough that a waiting GUI thread does not burn a core.
constexpr auto kPollInterval = std::chrono::milliseconds(1);
} // namespace

bool IsGuiThread()
{
    auto* app = QCoreApplication::instance();
    return app != nullptr && app->thread() == QThread::currentThread();
}

void PumpEvents()
{
    if (IsGuiThread())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool WaitPumping(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (done())
            return true;
        PumpEvents();
        if (done())
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(kPollInterval, deadline - now));
    }
}

void WaitPumping(const std::function<bool()>& done)
{
    for (;;) {
        if (done())
            return;
        PumpEvents();
        if (done())
            return;
        std::this_thread::sleep_for(kPollInterval);
    }
}

void SleepPumping(std::chrono::milliseconds duration)
{
    WaitPumping([] { return false; }, duration);
}
