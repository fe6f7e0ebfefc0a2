#include "platform/MessageBoxRecorder.h"

#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"

namespace {
// Guards which recorder is active; each recorder guards its own records.
std::mutex g_activeMutex;
MessageBoxRecorder* g_active = nullptr;
} // namespace

MessageBoxRecorder::MessageBoxRecorder()
{
    std::lock_guard lock(g_activeMutex);
    previous_ = g_active;
    g_active = this;
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    std::lock_guard lock(g_activeMutex);
    if (g_active == this) {
        g_active = previous_;
        return;
    }
    // An older recorder that goes first leaves the newer ones to fall back on
    // the one before it, never on a recorder that is gone.
    for (MessageBoxRecorder* newer = g_active; newer != nullptr; newer = newer->previous_) {
        if (newer->previous_ == this) {
            newer->previous_ = previous_;
            return;
        }
    }
}

void MessageBoxRecorder::Answer(int result)
{
    std::lock_guard lock(mutex_);
    script_.push_back(result);
}

std::vector<RecordedMessageBox> MessageBoxRecorder::Boxes() const
{
    std::lock_guard lock(mutex_);
    return boxes_;
}

std::size_t MessageBoxRecorder::Count() const
{
    std::lock_guard lock(mutex_);
    return boxes_.size();
}

RecordedMessageBox MessageBoxRecorder::Last() const
{
    std::lock_guard lock(mutex_);
    return boxes_.empty() ? RecordedMessageBox{} : boxes_.back();
}

bool MessageBoxRecorder::Capture(const std::string& text, const std::string& caption, unsigned flags,
                                 bool onGuiThread, int& answer)
{
    // Held throughout, so that a recorder cannot go away under a box.
    std::lock_guard activeLock(g_activeMutex);
    MessageBoxRecorder* recorder = g_active;
    if (recorder == nullptr) {
        return false;
    }
    std::lock_guard lock(recorder->mutex_);
    if (recorder->script_.empty()) {
        answer = MessageBoxDefaultResult(flags);
    } else {
        answer = recorder->script_.front();
        recorder->script_.pop_front();
    }
    recorder->boxes_.push_back(
        RecordedMessageBox{text, caption, flags, answer, onGuiThread, onGuiThread && WaitCursorShown()});
    return true;
}
