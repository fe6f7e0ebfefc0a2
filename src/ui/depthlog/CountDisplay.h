#pragma once
#include <atomic>

// The count rate as the depth panel shows it and its full scale; the
// depth-log image draws its count curve with them.
extern std::atomic<double> g_countRate;
extern std::atomic<int> g_countFullScale;
