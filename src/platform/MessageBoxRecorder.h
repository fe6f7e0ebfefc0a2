#pragma once
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

// One message box as the program raised it.
struct RecordedMessageBox
{
    std::string text;
    std::string caption; // as shown: an empty caption is already the program's title
    unsigned flags = 0;
    int answer = 0;
    bool onGuiThread = false;     // whether it ran on the GUI thread
    bool underWaitCursor = false; // whether the wait cursor showed over it
};

// While one exists, every message box is captured instead of shown and is
// answered from a script; a box with no scripted answer left gets its default
// button. Tests install one so that no test ever waits for a person. Only one
// recorder is active; a newer one hides an older one until it goes.
class MessageBoxRecorder
{
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    // Queues the answer for the next unanswered box.
    void Answer(int result);

    std::vector<RecordedMessageBox> Boxes() const;
    std::size_t Count() const;
    // The last box; an empty record when none was raised.
    RecordedMessageBox Last() const;

    // Used by the message box itself: records the box with the active recorder
    // and gives its answer; false when no recorder is installed.
    static bool Capture(const std::string& text, const std::string& caption, unsigned flags, bool onGuiThread,
                        int& answer);

private:
    mutable std::mutex mutex_;
    std::deque<int> script_;
    std::vector<RecordedMessageBox> boxes_;
    MessageBoxRecorder* previous_ = nullptr;
};
