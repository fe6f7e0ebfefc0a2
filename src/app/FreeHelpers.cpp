#include "app/FreeHelpers.h"

#include <climits>
#include <cmath>
#include <unistd.h>

#include "app/SharedBlocks.h"
#include "app/ZEV.h"
#include "platform/GuiWait.h"
#include "platform/RegularFile.h"

void DoEvents()
{
    PumpEvents();
}

int DoubleToInt(double value)
{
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
    const int fd = OpenRegularFile(path);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

void BroadcastResetPages()
{
    PostCommand(g_hwndProbePage, Notify::ResetDisplays, 0);
    PostCommand(g_hwndCommPage, Notify::ResetDisplays, 0);
    PostCommand(g_hwndDepthPanel, Notify::ResetDisplays, 0);
    PostCommand(g_hwndAcquisitionPage, Notify::ResetDisplays, 0);
}

void ResetFrameCounters(bool keepValidCount)
{
    theApp.errorFrameCount = 0;
    if (!keepValidCount) {
        g_validFrameCount = 0;
    }
}

void TraceMessage(const std::string& text)
{
    (void)text;
}
