#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "EmulatorLibrary.h"

// The emulator's own settings file beside the library, read when the library
// loads. The demo folder's has the winch lower the sonde while the sonde is
// powered, so that a depth-mode recording has depths to record.
namespace {

struct SettingsCase
{
    const char* name;
    const char* text; // null: no settings file
    double metresPerMinuteWhilePowered;
};

void PrintTo(const SettingsCase& c, std::ostream* out)
{
    *out << c.name;
}

class SettingsFileTest : public testing::TestWithParam<SettingsCase>
{
protected:
    // A copy of the library in a folder of its own, with the case's settings
    // file beside it; loaded once and never unloaded, as the program does.
    EmulatorLibrary& LoadCopy()
    {
        const SettingsCase& c = GetParam();
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() /
            ("zev_emulator_settings_" + std::to_string(getpid()) + "_" + c.name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const std::filesystem::path library = folder / "libftd2xx.so";
        std::filesystem::copy_file(ZEV_EMULATOR_LIBRARY, library);
        if (c.text != nullptr) {
            std::ofstream(folder / "emulator.ini", std::ios::binary) << c.text;
        }
        loaded().push_back(std::make_unique<EmulatorLibrary>(library.string()));
        std::filesystem::remove_all(folder);
        return *loaded().back();
    }

    static void Send(EmulatorLibrary& emu, FT_HANDLE handle, const std::vector<std::uint8_t>& bytes)
    {
        std::vector<std::uint8_t> command = Command(bytes);
        DWORD written = 0;
        ASSERT_EQ(emu.Write(handle, command.data(), static_cast<DWORD>(command.size()), &written),
                  static_cast<FT_STATUS>(FT_OK));
    }

private:
    static std::vector<std::unique_ptr<EmulatorLibrary>>& loaded()
    {
        static std::vector<std::unique_ptr<EmulatorLibrary>> libraries;
        return libraries;
    }
};

TEST_P(SettingsFileTest, TheWinchMovesOnlyWhileTheSondeIsPowered)
{
    EmulatorLibrary& emu = LoadCopy();
    // The setting belongs to the library, not to the logger's state: a reset
    // keeps it.
    emu.Reset();
    emu.SetClockRate(0.0);
    FT_HANDLE handle = nullptr;
    ASSERT_EQ(emu.Open(0, &handle), static_cast<FT_STATUS>(FT_OK));
    Send(emu, handle, {0x01, 0x00, 0xDC, 0x05, 0x00, 0x50, 90});
    emu.AdvanceClock(60000);
    EXPECT_EQ(emu.GetWinchDepth(), 0.0) << "before the sonde is powered";

    Send(emu, handle, {0x08, 11, 10, 0, 90, 20, 30, 0, 0, 0, 0x55, 0x14, 40, 1});
    emu.AdvanceClock(60000);
    const double lowered = emu.GetWinchDepth();
    EXPECT_NEAR(lowered, GetParam().metresPerMinuteWhilePowered, 1e-6) << "one minute powered";

    Send(emu, handle, {0x00, 0x00});
    emu.AdvanceClock(60000);
    EXPECT_EQ(emu.GetWinchDepth(), lowered) << "after the power went off";
    emu.Close(handle);
}

const SettingsCase settingsCases[] = {
    {"Lowering", "; demo\n[Winch]\nSpeedWhilePowered=3\n", 3.0},
    {"KeyInAnyCaseWithBlanksAndCrLf", "[ winch ]\r\n speedwhilepowered = 1.5 \r\n", 1.5},
    {"NotANumber", "[Winch]\nSpeedWhilePowered=fast\n", 0.0},
    {"KeyOfAnotherSection", "[Clock]\nSpeedWhilePowered=3\n", 0.0},
    {"NoFile", nullptr, 0.0},
};

INSTANTIATE_TEST_SUITE_P(Cases, SettingsFileTest, testing::ValuesIn(settingsCases),
                         [](const testing::TestParamInfo<SettingsCase>& info) { return info.param.name; });

} // namespace
