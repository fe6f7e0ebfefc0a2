#pragma once
#include <atomic>
#include <string>

// State of the device checks that outlives one monitor thread.
extern std::atomic<bool> g_deviceFound;         // the last check found the logger
extern std::atomic<bool> g_initialCommandsSent; // 0x00 and 0x01 went out since the first connection
extern std::atomic<int> g_failedChecks;         // consecutive failed checks after a connection
extern std::atomic<int> g_checkDots;            // dots of the next check text

// Failed checks after a connection beyond which the link counts as lost for
// good: the operator is told and the next connection starts afresh.
constexpr int kMaxFailedChecks = 34;

// "Checking USB Link " with 1 to 9 dots.
std::string CheckingText(int dots);

// Puts the check state back as at program start.
void ResetLinkGlobals();
