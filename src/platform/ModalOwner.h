#pragma once

class QWidget;

// The program's main window: the window every modal window of the program
// belongs to when its caller names none. Kept until the window is destroyed.
void SetProgramMainWindow(QWidget* window);
QWidget* ProgramMainWindow();

// The window a modal window opens over: `requested` when the caller names
// one; else, of the shown windows, the modal window on top (unless that is
// the main window's own loop), then the active window, then the main window;
// null when none of them is shown.
QWidget* ModalOwnerOf(QWidget* requested);

// Readies a top-level window to run modally: until it is answered it blocks
// input to every other window of the program, whichever window its caller
// named, and a window without a parent is made transient for its owner, so
// that the window manager keeps it above that window as one of its dialogs.
void PrepareApplicationModal(QWidget& window);
