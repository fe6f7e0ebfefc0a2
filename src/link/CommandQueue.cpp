/*
 * Queues link commands between any number of senders and one writer at a time. mutex_ guards the
 * entries, the byte count and the wake flag, while writerMutex_ is held for a whole drain or
 * clear. Where both are needed writerMutex_ is taken first; the opposite order could deadlock.
 */
#include "link/CommandQueue.h"

CommandQueue::CommandQueue(std::atomic<int>* pendingBytes) : mirror_(pendingBytes)
{
    UpdateMirror();
}

bool CommandQueue::Push(std::span<const std::uint8_t> command)
{
    if (command.empty() || command.size() > kMaxCommandBytes) {
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        entries_.emplace_back(command.begin(), command.end());
        pendingBytes_ += static_cast<int>(command.size());
        // Updated under the lock, so that the mirror's values follow the order of the queue's
        // changes.
        UpdateMirror();
    }
    queued_.notify_all();
    return true;
}

bool CommandQueue::Empty() const
{
    std::lock_guard lock(mutex_);
    return entries_.empty();
}

std::size_t CommandQueue::Count() const
{
    std::lock_guard lock(mutex_);
    return entries_.size();
}

int CommandQueue::PendingBytes() const
{
    std::lock_guard lock(mutex_);
    return pendingBytes_;
}

std::size_t CommandQueue::WriteAll(const WriteFunction& write,
                                   const std::function<void(std::span<const std::uint8_t>)>& onFailure)
{
    std::lock_guard writer(writerMutex_);
    std::size_t written = 0;
    for (;;) {
        std::vector<std::uint8_t> command;
        {
            std::lock_guard lock(mutex_);
            if (entries_.empty()) {
                return written;
            }
            // A copy, so that senders may queue more while the link writes.
            command = entries_.front();
        }
        // mutex_ is free during the write, so the callbacks may call Push, and this same loop
        // sends what they add. They must not call WriteAll or Clear, which would wait for the
        // writerMutex_ held here.
        const bool ok = write(command);
        if (ok) {
            ++written;
        } else if (onFailure) {
            onFailure(command);
        }
        std::lock_guard lock(mutex_);
        // Only the writer removes entries, and it holds writerMutex_: the
        // front is still the command just written.
        pendingBytes_ -= static_cast<int>(entries_.front().size());
        entries_.pop_front();
        UpdateMirror();
    }
}

std::size_t CommandQueue::Clear()
{
    // Waits for a running WriteAll to finish; emptying the queue during a write would leave that
    // writer no front entry to remove.
    std::lock_guard writer(writerMutex_);
    std::lock_guard lock(mutex_);
    const std::size_t dropped = entries_.size();
    entries_.clear();
    pendingBytes_ = 0;
    UpdateMirror();
    return dropped;
}

bool CommandQueue::WaitForCommand(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    // The flag keeps a Wake that comes before the wait from being lost. One wait uses it up, even
    // when a command was queued too.
    queued_.wait_for(lock, timeout, [this] { return !entries_.empty() || woken_; });
    woken_ = false;
    return !entries_.empty();
}

void CommandQueue::Wake()
{
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    queued_.notify_all();
}

void CommandQueue::UpdateMirror()
{
    if (mirror_ != nullptr) {
        mirror_->store(pendingBytes_);
    }
}
