#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

// A call that one thread queues to another and then waits for. The waiter is
// woken when the call has run, and also when the call is thrown away unrun
// (its target object was destroyed, or the application went away), so that a
// waiting worker can never hang on a window that no longer exists.
class CrossThreadCall
{
public:
    CrossThreadCall() : state_(std::make_shared<State>()) {}

    // The functor to queue. `body` returns whether it did its work; that is
    // what Wait gives back.
    template <typename Body> auto Wrap(Body body)
    {
        auto waker = std::make_shared<Waker>(state_);
        return [waker, body = std::move(body)]() mutable { waker->state->Finish(body()); };
    }

    // Blocks until the wrapped functor has run or was destroyed unrun; true
    // when it ran and its body reported success.
    bool Wait()
    {
        std::unique_lock lock(state_->mutex);
        state_->finished.wait(lock, [&] { return state_->done; });
        return state_->succeeded;
    }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        bool succeeded = false;

        void Finish(bool success)
        {
            {
                std::lock_guard lock(mutex);
                if (done) {
                    return;
                }
                done = true;
                succeeded = success;
            }
            finished.notify_all();
        }
    };

    // Owned only by the queued functor and its copies: the last of them to go
    // finishes the call, unrun if it never ran.
    struct Waker
    {
        explicit Waker(std::shared_ptr<State> s) : state(std::move(s)) {}
        Waker(const Waker&) = delete;
        Waker& operator=(const Waker&) = delete;
        ~Waker() { state->Finish(false); }
        std::shared_ptr<State> state;
    };

    std::shared_ptr<State> state_;
};
