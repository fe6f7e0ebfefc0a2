#include "platform/GuiCallQueue.h"

#include "platform/CrossThreadCall.h"
#include "platform/GuiWait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <utility>

namespace {
QEvent::Type WakeEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

std::mutex g_queueMutex;
GuiCallQueue* g_queue = nullptr;

// Made on first use from whatever thread, then handed to the GUI thread. It
// goes with the application, dropping what it still holds, so that a worker
// waiting for a call is released rather than left hanging.
GuiCallQueue* QueueLocked()
{
    if (g_queue != nullptr) {
        return g_queue;
    }
    auto* app = QCoreApplication::instance();
    if (app == nullptr) {
        return nullptr;
    }
    g_queue = new GuiCallQueue;
    g_queue->moveToThread(app->thread());
    QObject::connect(app, &QObject::destroyed, [] {
        GuiCallQueue* gone = nullptr;
        {
            std::lock_guard lock(g_queueMutex);
            gone = std::exchange(g_queue, nullptr);
        }
        // Outside the lock: what a dropped call held may queue a call as it
        // goes, and is then told there is no application any more.
        delete gone;
    });
    return g_queue;
}
} // namespace

GuiCallQueue::~GuiCallQueue()
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(calls_);
    }
}

void GuiCallQueue::Queue(std::function<void()> call)
{
    // One wake per call: a handler that pumps events while it waits still
    // gets the calls queued after its own. The wake is made and posted under
    // our lock, which the GUI thread takes before Qt deletes the wake, so the
    // thread checker sees the wake's whole life ordered (it cannot see Qt's
    // own locks).
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
    QCoreApplication::postEvent(this, new QEvent(WakeEventType()));
}

std::size_t GuiCallQueue::Size()
{
    std::lock_guard lock(mutex_);
    return calls_.size();
}

void GuiCallQueue::customEvent(QEvent*)
{
    // A worker may have made the queue. Qt's hand-over of the wake orders
    // that before this call, but the thread checker cannot see Qt's locks:
    // taking the lock the queue was made under shows it the order.
    {
        std::lock_guard made(g_queueMutex);
    }
    RunNext();
}

void GuiCallQueue::RunNext()
{
    std::function<void()> call;
    {
        std::lock_guard lock(mutex_);
        if (calls_.empty()) {
            return;
        }
        call = std::move(calls_.front());
        calls_.pop_front();
    }
    call();
}

bool PostToGuiThread(std::function<void()> call)
{
    std::lock_guard lock(g_queueMutex);
    GuiCallQueue* queue = QueueLocked();
    if (queue == nullptr) {
        return false;
    }
    queue->Queue(std::move(call));
    return true;
}

std::size_t QueuedGuiCalls()
{
    std::lock_guard lock(g_queueMutex);
    return g_queue == nullptr ? 0 : g_queue->Size();
}

bool RunOnGuiThread(std::function<bool()> call)
{
    if (IsGuiThread()) {
        return call();
    }
    CrossThreadCall crossing;
    if (!PostToGuiThread(crossing.Wrap(std::move(call)))) {
        return false;
    }
    return crossing.Wait();
}
