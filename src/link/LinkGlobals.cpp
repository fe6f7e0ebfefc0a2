/*
 * Holds the shared device-check state, builds its progress text and restores its starting values.
 */
#include "link/LinkGlobals.h"

LinkChecks g_linkChecks;

// dots must not be negative, as the cast would turn it into a huge length.
std::string CheckingText(int dots)
{
    return "Checking USB Link " + std::string(static_cast<std::size_t>(dots), '.');
}

void ResetLinkGlobals()
{
    g_linkChecks = LinkChecks{};
}
