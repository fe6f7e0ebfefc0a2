#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A record of one worker thread. It stays waitable for as long as anybody
// holds it, also after its thread has ended, so that the shut-down can wait
// for "the latest receive thread" without caring whether it is still there.
//
// A worker that may block in a call that does not watch the exit flag (a
// device read) registers an unblock action; the shut-down runs it before it
// waits, so that the worker gets back to its loop and ends.
class WorkerThread
{
public:
    enum class Priority
    {
        Lowest,
        BelowNormal,
        Normal,
        AboveNormal,
        Highest,
        TimeCritical
    };

    // Starts `body` on a new thread. The priority is asked for and silently
    // kept at normal when the system refuses it.
    static std::shared_ptr<WorkerThread> Start(std::string name, std::function<void()> body,
                                               Priority priority = Priority::Normal);

    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    const std::string& Name() const;
    bool HasEnded() const;

    // Waits until the thread has ended or the time-out has passed; true when it
    // has ended. An ended thread returns at once. On the GUI thread the wait
    // keeps dispatching events, so a worker that is sending to the GUI thread
    // meanwhile cannot dead-lock it.
    bool Wait(std::chrono::milliseconds timeout) const;

    // The action that gets this worker out of a blocking call. It may run on
    // any thread, more than once, and after the worker has ended.
    void SetUnblockAction(std::function<void()> action);
    // Runs the unblock action (when one is set and the worker still runs).
    void Unblock();

    // Every worker whose thread still runs.
    static std::vector<std::shared_ptr<WorkerThread>> Running();
    // Unblocks every running worker and waits for all of them together, up to
    // `timeout`; true when none is left running.
    static bool UnblockAndWaitAll(std::chrono::milliseconds timeout);

private:
    explicit WorkerThread(std::string name);
    void Run(std::function<void()> body, Priority priority);

    const std::string name_;
    mutable std::mutex mutex_;
    mutable std::condition_variable endedChanged_;
    bool ended_ = false;
    std::function<void()> unblock_;
    std::thread thread_;
};

// Waits for a worker record that may be empty: unblocks it first, then waits.
// True when there is no worker or it has ended within the time-out.
bool UnblockAndWait(const std::shared_ptr<WorkerThread>& worker, std::chrono::milliseconds timeout);
