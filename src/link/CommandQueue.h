#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

// Commands waiting for the link, in the order they were sent. Any thread may
// push; one writer at a time takes them out, so two commands never mix and a
// command sent twice goes out twice. An entry leaves the queue only once it has
// been written, which is what "a command is pending" means to the pages.
class CommandQueue
{
public:
    // Writes one whole command to the link; true when it was written.
    using WriteFunction = std::function<bool(std::span<const std::uint8_t>)>;

    static constexpr std::size_t kMaxCommandBytes = 32;

    // pendingBytes, when given, mirrors the bytes still queued (0 = nothing
    // pending) for readers that only poll a number.
    explicit CommandQueue(std::atomic<int>* pendingBytes = nullptr);

    // Queues a copy of the command. Empty or oversized commands are refused.
    bool Push(std::span<const std::uint8_t> command);

    bool Empty() const;
    std::size_t Count() const;
    int PendingBytes() const;

    // Writes the queued commands in order until the queue is empty. A command
    // whose write fails is dropped after onFailure has been told, so that a
    // dead link cannot hold the queue forever. Returns the number written.
    std::size_t WriteAll(const WriteFunction& write,
                         const std::function<void(std::span<const std::uint8_t>)>& onFailure = {});

    // Drops every queued command (no link to write them to). Returns how many.
    std::size_t Clear();

    // Blocks until a command is queued, Wake() is called or the timeout
    // passes; true when the queue holds a command.
    bool WaitForCommand(std::chrono::milliseconds timeout);
    void Wake();

private:
    void UpdateMirror();

    mutable std::mutex mutex_;
    std::condition_variable queued_;
    std::mutex writerMutex_; // one writer at a time
    std::deque<std::vector<std::uint8_t>> entries_;
    int pendingBytes_ = 0;
    bool woken_ = false;
    std::atomic<int>* mirror_;
};
