/*
 * Gives each test its own program folder and key store by setting two global paths before the test
 * and clearing them after it. Classes that extend the fixture must call this SetUp first and this
 * TearDown last, since their own files lie in the folder.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/ProgramFolder.h"
#include "settings/Registry.h"

// A fresh folder per test that serves as the program folder and holds the
// per-user key store, so nothing leaks between tests or into the user's home.
class SettingsFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process number keeps test programs that run at the same time apart. Names of
        // parameterised tests contain slashes, so the path can be several levels deep and needs
        // create_directories.
        folder =
            std::filesystem::temp_directory_path() / ("zev_settings_" + std::string(info->test_suite_name()) +
                                                      "_" + info->name() + "_" + std::to_string(::getpid()));
        // Files could remain from a run that ended without TearDown.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        SetProgramFolder(folder.string());
        SetRegistryStorePath((folder / "registry" / "registry.ini").string());
    }
    void TearDown() override
    {
        SetProgramFolder("");
        SetRegistryStorePath("");
        std::filesystem::remove_all(folder);
    }

    std::string Path(const std::string& name) const { return (folder / name).string(); }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static void WriteFile(const std::string& path, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    std::filesystem::path folder;
};
