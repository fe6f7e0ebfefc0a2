#pragma once
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

// How far the process's resident size rises while `work` runs, in kB: the
// resident size before it against the peak the kernel keeps, which it
// forgets when told "5".
inline std::int64_t StatusKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) {
            return std::stoll(line.substr(std::strlen(key)));
        }
    }
    return 0;
}

inline std::int64_t PeakRiseKb(const std::function<void()>& work)
{
    std::ofstream("/proc/self/clear_refs") << "5";
    const std::int64_t before = StatusKb("VmRSS:");
    work();
    return StatusKb("VmHWM:") - before;
}
