#pragma once
#include <string>

#include "app/CopyableAtomic.h"

// State of the device checks that outlives one monitor thread, with its
// values at program start.
struct LinkChecks
{
    CopyableAtomic<bool> deviceFound{false};         // the last check found the logger
    CopyableAtomic<bool> initialCommandsSent{false}; // 0x00 and 0x01 went out since the first connection
    CopyableAtomic<int> failedChecks{0};             // consecutive failed checks after a connection
    CopyableAtomic<int> checkDots{0};                // dots of the next check text
};

extern LinkChecks g_linkChecks;

// Failed checks after a connection beyond which the link counts as lost for
// good: the operator is told and the next connection starts afresh.
constexpr int kMaxFailedChecks = 34;

// "Checking USB Link " with 1 to 9 dots.
std::string CheckingText(int dots);

// Puts the check state back as at program start.
void ResetLinkGlobals();
