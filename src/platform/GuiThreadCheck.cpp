#include "platform/GuiThreadCheck.h"

#ifndef NDEBUG
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#include "platform/GuiWait.h"

void AssertGuiThread(std::source_location caller)
{
    if (QCoreApplication::instance() == nullptr || IsGuiThread())
        return;
    std::fprintf(stderr, "%s touches a widget off the GUI thread (%s:%u)\n", caller.function_name(),
                 caller.file_name(), static_cast<unsigned>(caller.line()));
    std::fflush(stderr);
    std::abort();
}
#endif
