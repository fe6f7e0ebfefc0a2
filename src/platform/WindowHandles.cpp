#include "platform/WindowHandles.h"

#include "platform/CrossThreadCall.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <mutex>
#include <unordered_map>

namespace {

struct WindowEntry
{
    CommandTarget* target = nullptr;
    QPointer<QObject> owner;
};

// Handles are never reused, so a stale handle held by a worker can never reach
// a window created later.
class WindowRegistry
{
public:
    HWND Add(CommandTarget* target, QObject* owner)
    {
        std::lock_guard lock(mutex_);
        const HWND handle = nextHandle_++;
        windows_[handle] = WindowEntry{target, owner};
        return handle;
    }

    void Remove(HWND handle)
    {
        std::lock_guard lock(mutex_);
        windows_.erase(handle);
    }

    bool Contains(HWND handle)
    {
        std::lock_guard lock(mutex_);
        return windows_.count(handle) != 0;
    }

    // The target, when the window is still registered. Only meaningful on the
    // owner's thread, where the window cannot be destroyed under the caller.
    CommandTarget* Target(HWND handle)
    {
        std::lock_guard lock(mutex_);
        auto it = windows_.find(handle);
        return it == windows_.end() ? nullptr : it->second.target;
    }

    // Queues `call` to the owner's thread. The lock keeps the owner alive while
    // the call is queued: its destruction unregisters under the same lock, and
    // a destroyed owner discards whatever is still queued for it.
    template <typename Call> bool Queue(HWND handle, Call&& call)
    {
        std::lock_guard lock(mutex_);
        auto it = windows_.find(handle);
        if (it == windows_.end() || it->second.owner.isNull())
            return false;
        return QMetaObject::invokeMethod(it->second.owner.data(), std::forward<Call>(call),
                                         Qt::QueuedConnection);
    }

    // Whether the calling thread is the owner's thread; false when unknown.
    bool OnOwnerThread(HWND handle)
    {
        std::lock_guard lock(mutex_);
        auto it = windows_.find(handle);
        if (it == windows_.end() || it->second.owner.isNull())
            return false;
        return it->second.owner->thread() == QThread::currentThread();
    }

private:
    std::mutex mutex_;
    std::unordered_map<HWND, WindowEntry> windows_;
    HWND nextHandle_ = 1;
};

// Never destroyed: windows may outlive static destruction order.
WindowRegistry& Registry()
{
    static auto* registry = new WindowRegistry;
    return *registry;
}

void Deliver(HWND handle, int id, std::intptr_t value)
{
    if (CommandTarget* target = Registry().Target(handle))
        target->OnCommand(id, value);
}

} // namespace

HWND RegisterWindow(CommandTarget* target, QObject* owner)
{
    if (target == nullptr || owner == nullptr)
        return 0;
    const HWND handle = Registry().Add(target, owner);
    QObject::connect(owner, &QObject::destroyed, [handle] { UnregisterWindow(handle); });
    return handle;
}

void UnregisterWindow(HWND handle)
{
    if (handle != 0)
        Registry().Remove(handle);
}

bool IsWindowAlive(HWND handle)
{
    return handle != 0 && Registry().Contains(handle);
}

bool PostCommand(HWND handle, int id, std::intptr_t value)
{
    if (handle == 0)
        return false;
    return Registry().Queue(handle, [handle, id, value] { Deliver(handle, id, value); });
}

bool SendCommand(HWND handle, int id, std::intptr_t value)
{
    if (handle == 0)
        return false;
    if (Registry().OnOwnerThread(handle)) {
        CommandTarget* target = Registry().Target(handle);
        if (target == nullptr)
            return false;
        target->OnCommand(id, value);
        return true;
    }

    CrossThreadCall call;
    const bool queued = Registry().Queue(handle, call.Wrap([handle, id, value] {
        CommandTarget* target = Registry().Target(handle);
        if (target == nullptr)
            return false;
        target->OnCommand(id, value);
        return true;
    }));
    return queued && call.Wait();
}
