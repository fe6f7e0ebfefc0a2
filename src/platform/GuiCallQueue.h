#pragma once
#include <QObject>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

// Calls handed to the GUI thread from any thread. They run in the order they
// were queued, whatever window they are for, as the program's notifications
// expect. The calls travel through our own locked queue rather than inside Qt
// events, so that every hand-over is visible to the thread checker.

// Queues `call` for the GUI thread; false when there is no application (no GUI
// thread that would ever run it).
bool PostToGuiThread(std::function<void()> call);

// Runs `call` on the GUI thread and returns its result once it ran: at once on
// the GUI thread, otherwise the caller blocks until the GUI thread has run it.
// Gives false when it could not run (no application, or the application went
// away first). A GUI thread that waits for this caller must pump (GuiWait.h).
bool RunOnGuiThread(std::function<bool()> call);

// How many calls wait for the GUI thread now; 0 without an application. Only
// a snapshot: another thread may queue or the GUI thread take one meanwhile.
std::size_t QueuedGuiCalls();

// The queue itself: one object on the GUI thread that takes one call per wake.
class GuiCallQueue : public QObject
{
public:
    GuiCallQueue() = default;
    ~GuiCallQueue() override; // drops the calls that never ran

    void Queue(std::function<void()> call);
    std::size_t Size();

protected:
    // Every event this object gets is a wake; the event itself is not read, so
    // the hand-over rests on our lock alone.
    void customEvent(QEvent* event) override;

private:
    void RunNext();

private:
    std::mutex mutex_;
    std::deque<std::function<void()>> calls_;
};
