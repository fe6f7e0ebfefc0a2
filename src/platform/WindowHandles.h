#pragma once
#include <cstdint>
#include <functional>

class QObject;

// A published window handle: a small number that stands for a live window, so
// that worker threads can address notifications to windows that may already be
// gone. 0 is no window.
using HWND = std::uintptr_t;

// What a window that receives command notifications implements. OnCommand runs
// on the GUI thread only.
class CommandTarget
{
public:
    virtual ~CommandTarget() = default;
    virtual void OnCommand(int id, std::intptr_t value) = 0;
};

// Registers a window; `owner` lives on the GUI thread and its destruction
// unregisters the handle. A window whose destructor may pump events (a wait
// for a worker) unregisters itself first, so that no command reaches it half
// destroyed.
HWND RegisterWindow(CommandTarget* target, QObject* owner);
// A handle for an object that takes posted calls but no commands (a drawn
// control, a window's timers); it ends as a window's does.
HWND RegisterHandle(QObject* owner);
void UnregisterWindow(HWND handle);
bool IsWindowAlive(HWND handle);

// Windows live on the GUI thread, and their commands run there, in the order
// they were posted or sent from all threads together. Without an application
// there is no GUI thread: nothing is delivered and both calls give false.

// Queue a command for the window's GUI thread. A handle whose window is gone
// (or 0) is ignored and gives false; a window that goes before the command is
// delivered never sees it.
bool PostCommand(HWND handle, int id, std::intptr_t value = 0);
// Run the command on the GUI thread and return when it has been handled. From
// the GUI thread it runs at once; from a worker it blocks without dead-locking
// a GUI thread that is pumping events while it waits for that worker
// (GuiWait.h). False when the window was gone before the command ran.
bool SendCommand(HWND handle, int id, std::intptr_t value = 0);

// Queue `call` for the GUI thread, to run there only if the window still
// lives then; in order with every other post and command. A handle whose
// window is gone (or 0) gives false and the call is dropped; a window that goes
// before the call's turn never sees it run. This is the one way a worker hands
// work to a window.
bool PostToWindow(HWND handle, std::function<void()> call);
