// Guard files that the tests of this process (and the probes they start under
// its names) leave in the runtime folder are removed when the process ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/InstanceLock.h"

namespace {

class InstanceFilesCleanup : public ::testing::Environment
{
public:
    void TearDown() override
    {
        const std::string mark = "CInstanceChecker_MMF_zev-test-" + std::to_string(::getpid()) + "-";
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(FindRuntimeFolder().path, ec)) {
            const auto name = entry.path().filename().string();
            if (name.rfind(mark, 0) == 0) {
                std::filesystem::remove(entry.path(), ec);
            }
        }
    }
};

[[maybe_unused]] auto* const g_cleanup = ::testing::AddGlobalTestEnvironment(new InstanceFilesCleanup);

} // namespace
