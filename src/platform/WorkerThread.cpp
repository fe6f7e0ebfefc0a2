#include "platform/WorkerThread.h"

#include "platform/GuiWait.h"

#include <algorithm>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The registry outlives every static destructor on purpose: a worker that is
// still ending while the process exits must not find it destroyed.
struct Registry
{
    std::mutex mutex;
    std::vector<std::weak_ptr<WorkerThread>> workers;
};

Registry& TheRegistry()
{
    static auto* registry = new Registry;
    return *registry;
}

void Register(const std::shared_ptr<WorkerThread>& worker)
{
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    std::erase_if(registry.workers, [](const auto& weak) { return weak.expired(); });
    registry.workers.push_back(worker);
}

int NiceFor(WorkerThread::Priority priority)
{
    switch (priority) {
    case WorkerThread::Priority::Lowest:
        return 10;
    case WorkerThread::Priority::BelowNormal:
        return 5;
    case WorkerThread::Priority::Normal:
        return 0;
    case WorkerThread::Priority::AboveNormal:
        return -5;
    case WorkerThread::Priority::Highest:
        return -10;
    case WorkerThread::Priority::TimeCritical:
        return -15;
    }
    return 0;
}

// Best effort: an unprivileged process may lower but not raise a thread's
// priority, and a refusal is no reason to stop the worker.
void ApplyPriority(WorkerThread::Priority priority)
{
    const int nice = NiceFor(priority);
    if (nice == 0) {
        return;
    }
    const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
    (void)::setpriority(PRIO_PROCESS, tid, nice);
}

} // namespace

WorkerThread::WorkerThread(std::string name) : name_(std::move(name)) {}

WorkerThread::~WorkerThread()
{
    if (!thread_.joinable()) {
        return;
    }
    // The running thread holds a reference to its own record, so the last
    // reference is dropped either by the thread itself (which cannot join
    // itself) or after its body has returned (the join is then immediate).
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();
    } else {
        thread_.join();
    }
}

std::shared_ptr<WorkerThread> WorkerThread::Start(std::string name, std::function<void()> body,
                                                  Priority priority)
{
    std::shared_ptr<WorkerThread> worker(new WorkerThread(std::move(name)));
    Register(worker);
    std::lock_guard lock(worker->mutex_);
    worker->thread_ = std::thread([self = worker, body = std::move(body), priority]() mutable {
        self->Run(std::move(body), priority);
        // Dropped under the registry's lock: whoever finds this record gone
        // when it looks for running workers then also sees all it did.
        auto& registry = TheRegistry();
        std::lock_guard registryLock(registry.mutex);
        self.reset();
    });
    return worker;
}

void WorkerThread::Run(std::function<void()> body, Priority priority)
{
    {
        // Wait until Start has stored the thread object.
        std::lock_guard lock(mutex_);
    }
    ::pthread_setname_np(::pthread_self(), name_.substr(0, 15).c_str());
    ApplyPriority(priority);
    if (body) {
        body();
    }
    // What the body captured may reach the shared blocks or a window in its
    // destructor: it must be gone before anybody is told the worker ended.
    body = nullptr;
    std::lock_guard lock(mutex_);
    ended_ = true;
    endedChanged_.notify_all();
}

const std::string& WorkerThread::Name() const
{
    return name_;
}

bool WorkerThread::HasEnded() const
{
    std::lock_guard lock(mutex_);
    return ended_;
}

bool WorkerThread::Wait(std::chrono::milliseconds timeout) const
{
    if (IsGuiThread()) {
        return WaitPumping([this] { return HasEnded(); }, timeout);
    }
    std::unique_lock lock(mutex_);
    return endedChanged_.wait_for(lock, timeout, [this] { return ended_; });
}

void WorkerThread::SetUnblockAction(std::function<void()> action)
{
    std::lock_guard lock(mutex_);
    unblock_ = std::move(action);
}

void WorkerThread::Unblock()
{
    std::function<void()> action;
    {
        std::lock_guard lock(mutex_);
        if (ended_) {
            return;
        }
        action = unblock_;
    }
    // Run outside the lock: the action may make the worker end at once.
    if (action) {
        action();
    }
}

std::vector<std::shared_ptr<WorkerThread>> WorkerThread::Running()
{
    std::vector<std::shared_ptr<WorkerThread>> running;
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    for (const auto& weak : registry.workers) {
        if (auto worker = weak.lock(); worker && !worker->HasEnded()) {
            running.push_back(std::move(worker));
        }
    }
    return running;
}

bool WorkerThread::UnblockAndWaitAll(std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    // A worker may start another one as it ends (the monitor starts the
    // receive thread): look again until a look finds nobody running.
    for (;;) {
        auto running = Running();
        if (running.empty()) {
            return true;
        }
        for (const auto& worker : running) {
            worker->Unblock();
        }
        for (const auto& worker : running) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (!worker->Wait(std::max(left, std::chrono::milliseconds(0)))) {
                return false;
            }
        }
    }
}

bool UnblockAndWait(const std::shared_ptr<WorkerThread>& worker, std::chrono::milliseconds timeout)
{
    if (!worker) {
        return true;
    }
    worker->Unblock();
    return worker->Wait(timeout);
}
