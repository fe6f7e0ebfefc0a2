#pragma once
#include <string>

// Message box flags and results, as the program's texts name them.
enum MessageBoxFlags : unsigned
{
    MB_OK = 0x0000,
    MB_OKCANCEL = 0x0001,
    MB_YESNOCANCEL = 0x0003,
    MB_YESNO = 0x0004,
    MB_ICONSTOP = 0x0010,
    MB_ICONQUESTION = 0x0020,
    MB_ICONEXCLAMATION = 0x0030,
    MB_ICONINFORMATION = 0x0040,
    MB_DEFBUTTON1 = 0x0000,
    MB_DEFBUTTON2 = 0x0100,
    MB_NOICON_FLAG = 0x8000, // our own: a box that shows no icon at all
};

enum MessageBoxResult : int
{
    IDOK = 1,
    IDCANCEL = 2,
    IDYES = 6,
    IDNO = 7
};

// Shows a modal message box and returns the button pressed. Callable from any
// thread: a worker's box runs on the GUI thread and the worker waits for the
// answer. A box that names no icon gets exclamation (OK, OK/Cancel) or
// question (Yes/No, Yes/No/Cancel). An empty caption is the program's title.
int AfxMessageBox(const std::string& text, unsigned flags = MB_OK, const std::string& caption = {});

// The icon a box shows: one of the MB_ICON values, or 0 for none.
unsigned MessageBoxIcon(unsigned flags);
// The button a box answers with when Enter is pressed at once.
int MessageBoxDefaultResult(unsigned flags);
// The caption of a box that names none; set once at start-up.
void SetMessageBoxTitle(const std::string& title);
std::string MessageBoxTitle();
