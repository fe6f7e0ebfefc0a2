/*
 * Small helpers used across the program: event pumping, number conversion, a file check, reset
 * notices to the pages and clearing of the frame counters. They keep no state here; the counters
 * live in theApp and the window handles in g_published.
 */
#include "app/FreeHelpers.h"

#include <climits>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/SharedBlocks.h"
#include "app/ZEV.h"
#include "platform/GuiWait.h"

void DoEvents()
{
    PumpEvents();
}

int DoubleToInt(double value)
{
    // NaN compares false with everything, so it would slip past both range checks below and reach
    // the cast, which is undefined for it.
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (value <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

double RoundHalfAway(double x)
{
    return x >= 0.0 ? std::floor(x + 0.5) : std::ceil(x - 0.5);
}

bool FileExists(const std::string& path)
{
    if (path.empty()) {
        return false;
    }
    // Look before opening: opening a device or a pipe can have effects of its own.
    struct stat before
    {
    };
    if (::stat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode)) {
        return false;
    }
    // Non-blocking, so that a file swapped for a pipe meanwhile cannot hang us.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return false;
    }
    struct stat info
    {
    };
    // The path may name something else by the time it is opened, so the type is checked again on
    // the descriptor itself.
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return regular;
}

void BroadcastResetPages()
{
    PostCommand(g_published.hwndProbePage, Notify::ResetDisplays, 0);
    PostCommand(g_published.hwndCommPage, Notify::ResetDisplays, 0);
    PostCommand(g_published.hwndDepthPanel, Notify::ResetDisplays, 0);
    PostCommand(g_published.hwndAcquisitionPage, Notify::ResetDisplays, 0);
}

void ResetFrameCounters(bool keepValidCount)
{
    // The error count is cleared in either case; the flag spares only the valid count.
    theApp.run.errorFrameCount = 0;
    if (!keepValidCount) {
        theApp.run.validFrameCount = 0;
    }
}

void TraceMessage(const std::string& text)
{
    (void)text;
}
