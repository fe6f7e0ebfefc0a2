#include "link/LinkGlobals.h"

std::atomic<bool> g_deviceFound{false};
std::atomic<bool> g_initialCommandsSent{false};
std::atomic<int> g_failedChecks{0};
std::atomic<int> g_checkDots{0};

std::string CheckingText(int dots)
{
    return "Checking USB Link " + std::string(static_cast<std::size_t>(dots), '.');
}

void ResetLinkGlobals()
{
    g_deviceFound = false;
    g_initialCommandsSent = false;
    g_failedChecks = 0;
    g_checkDots = 0;
}
