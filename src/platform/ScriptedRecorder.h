#pragma once
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

// The common part of the recorders that stand in for a modal chooser in tests:
// while one exists, every chooser of its kind is recorded instead of shown and
// is answered from a script, so that no test ever waits for a person. Only one
// recorder of a kind is active; a newer one hides an older one until it goes.
template <typename Record, typename Answer> class ScriptedRecorder
{
public:
    ScriptedRecorder()
    {
        std::lock_guard lock(ActiveMutex());
        previous_ = ActiveRecorder();
        ActiveRecorder() = this;
    }
    ~ScriptedRecorder()
    {
        std::lock_guard lock(ActiveMutex());
        if (ActiveRecorder() == this) {
            ActiveRecorder() = previous_;
            return;
        }
        // An older recorder that goes first leaves the newer ones to fall back on
        // the one before it, never on a recorder that is gone.
        for (ScriptedRecorder* newer = ActiveRecorder(); newer != nullptr; newer = newer->previous_) {
            if (newer->previous_ == this) {
                newer->previous_ = previous_;
                return;
            }
        }
    }
    ScriptedRecorder(const ScriptedRecorder&) = delete;
    ScriptedRecorder& operator=(const ScriptedRecorder&) = delete;

    std::vector<Record> Records() const
    {
        std::lock_guard lock(mutex_);
        return records_;
    }
    std::size_t Count() const
    {
        std::lock_guard lock(mutex_);
        return records_.size();
    }
    // The last record; an empty one when there is none.
    Record Last() const
    {
        std::lock_guard lock(mutex_);
        return records_.empty() ? Record{} : records_.back();
    }

protected:
    // Queues the answer for the next unanswered chooser.
    void Script(Answer answer)
    {
        std::lock_guard lock(mutex_);
        script_.push_back(std::move(answer));
    }

    // Runs `use(recorder)` on the active recorder, as the derived class, with
    // its lock held; false when no recorder is installed. The active recorder
    // stays locked throughout, so that it cannot go away under a chooser.
    template <typename Derived, typename Use> static bool WithActive(Use use)
    {
        std::lock_guard activeLock(ActiveMutex());
        auto* recorder = static_cast<Derived*>(ActiveRecorder());
        if (recorder == nullptr) {
            return false;
        }
        std::lock_guard lock(recorder->mutex_);
        use(*recorder);
        return true;
    }

    // Inside WithActive: the next scripted answer, empty when the script has
    // run out, and the record of a chooser.
    std::optional<Answer> TakeAnswer()
    {
        if (script_.empty()) {
            return std::nullopt;
        }
        std::optional<Answer> next = std::move(script_.front());
        script_.pop_front();
        return next;
    }
    void Keep(Record record) { records_.push_back(std::move(record)); }

    // Guards the records and the script; a derived recorder may guard its own
    // settings with it too.
    mutable std::mutex mutex_;

private:
    static std::mutex& ActiveMutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static ScriptedRecorder*& ActiveRecorder()
    {
        static ScriptedRecorder* active = nullptr;
        return active;
    }

    std::deque<Answer> script_;
    std::vector<Record> records_;
    ScriptedRecorder* previous_ = nullptr;
};
