#include "platform/WindowHandles.h"

#include "platform/GuiCallQueue.h"
#include "platform/GuiWait.h"

#include <QObject>
#include <mutex>
#include <unordered_map>

namespace {

// Handles are never reused, so a stale handle held by a worker can never reach
// a window created later.
class WindowRegistry
{
public:
    // `target` is null for a handle that takes posted calls only.
    HWND Add(CommandTarget* target)
    {
        std::lock_guard lock(mutex_);
        const HWND handle = nextHandle_++;
        targets_[handle] = target;
        return handle;
    }

    void Remove(HWND handle)
    {
        std::lock_guard lock(mutex_);
        targets_.erase(handle);
    }

    bool Contains(HWND handle)
    {
        std::lock_guard lock(mutex_);
        return targets_.count(handle) != 0;
    }

    // The target while the window is registered. Windows are destroyed on the
    // GUI thread only, so there the result stays valid until the caller returns
    // to the event loop.
    CommandTarget* Target(HWND handle)
    {
        std::lock_guard lock(mutex_);
        auto it = targets_.find(handle);
        return it == targets_.end() ? nullptr : it->second;
    }

private:
    std::mutex mutex_;
    std::unordered_map<HWND, CommandTarget*> targets_;
    HWND nextHandle_ = 1;
};

// Never destroyed: windows may outlive static destruction order.
WindowRegistry& Registry()
{
    static auto* registry = new WindowRegistry;
    return *registry;
}

// Runs on the GUI thread; a window that went away since the command was queued
// gets nothing.
bool Deliver(HWND handle, int id, std::intptr_t value)
{
    CommandTarget* target = Registry().Target(handle);
    if (target == nullptr) {
        return false;
    }
    target->OnCommand(id, value);
    return true;
}

} // namespace

HWND RegisterWindow(CommandTarget* target, QObject* owner)
{
    if (target == nullptr || owner == nullptr) {
        return 0;
    }
    const HWND handle = Registry().Add(target);
    QObject::connect(owner, &QObject::destroyed, [handle] { UnregisterWindow(handle); });
    return handle;
}

HWND RegisterHandle(QObject* owner)
{
    if (owner == nullptr) {
        return 0;
    }
    const HWND handle = Registry().Add(nullptr);
    QObject::connect(owner, &QObject::destroyed, [handle] { UnregisterWindow(handle); });
    return handle;
}

void UnregisterWindow(HWND handle)
{
    if (handle != 0) {
        Registry().Remove(handle);
    }
}

bool IsWindowAlive(HWND handle)
{
    return handle != 0 && Registry().Contains(handle);
}

bool PostToWindow(HWND handle, std::function<void()> call)
{
    if (!IsWindowAlive(handle)) {
        return false;
    }
    return PostToGuiThread([handle, call = std::move(call)] {
        if (IsWindowAlive(handle)) {
            call();
        }
    });
}

bool PostCommand(HWND handle, int id, std::intptr_t value)
{
    return PostToWindow(handle, [handle, id, value] { Deliver(handle, id, value); });
}

bool SendCommand(HWND handle, int id, std::intptr_t value)
{
    if (!IsWindowAlive(handle)) {
        return false;
    }
    return RunOnGuiThread([handle, id, value] { return Deliver(handle, id, value); });
}
