/*
 * Stops a debug build at the first off-thread widget call, flushing the caller's name and place to
 * standard error before the abort.
 */
#include "platform/GuiThreadCheck.h"

#ifndef NDEBUG
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#include "platform/GuiWait.h"

void AssertGuiThread(const char* function, const char* file, int line)
{
    if (QCoreApplication::instance() == nullptr || IsGuiThread()) {
        return;
    }
    std::fprintf(stderr, "%s touches a widget off the GUI thread (%s:%d)\n", function, file, line);
    std::fflush(stderr);
    std::abort();
}
#endif
