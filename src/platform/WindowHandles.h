#pragma once
#include <cstdint>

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
