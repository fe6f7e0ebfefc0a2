/*
 * Finds the folder of the running executable through Linux's /proc, unless SetProgramFolder has
 * put another in its place.
 */
#include "platform/ProgramFolder.h"

#include <filesystem>
#include <mutex>

namespace {
std::mutex g_folderMutex;
std::string g_folderOverride;
} // namespace

std::string ExecutablePath()
{
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    // A link that cannot be read gives an empty path instead of an exception.
    return ec ? std::string() : path.string();
}

std::string ExecutableBaseName()
{
    return std::filesystem::path(ExecutablePath()).stem().string();
}

std::string ProgramFolder()
{
    {
        std::lock_guard lock(g_folderMutex);
        if (!g_folderOverride.empty()) {
            return g_folderOverride;
        }
    }
    auto folder = std::filesystem::path(ExecutablePath()).parent_path().string();
    // "/opt/app/prog" gives "/opt/app/". The empty test must come first, since back() needs a
    // character.
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

void SetProgramFolder(const std::string& folder)
{
    std::lock_guard lock(g_folderMutex);
    // An empty folder lifts the override again.
    g_folderOverride = folder;
    if (!g_folderOverride.empty() && g_folderOverride.back() != '/') {
        g_folderOverride += '/';
    }
}
