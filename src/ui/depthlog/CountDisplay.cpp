/*
 * Defines two separate atomics, each readable and writable across threads without a lock.
 */
#include "ui/depthlog/CountDisplay.h"

std::atomic<double> g_countRate{0.0};
std::atomic<int> g_countFullScale{0};
