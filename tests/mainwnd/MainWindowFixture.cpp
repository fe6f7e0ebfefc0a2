/*
 * Isolates main-window tests from one another: SetUp() points the program at a fresh temporary
 * folder and registry store and puts the global state back to its start values before a window
 * exists. OpenWindow() then builds the window on demand, and TearDown() takes it down before the
 * folder goes.
 */
#include "MainWindowFixture.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

#include "app/BlockSnapshots.h"
#include "platform/ProgramFolder.h"
#include "settings/Palettes.h"
#include "settings/Registry.h"
#include "settings/SettingsGlobals.h"
#include "support/ConditionWait.h"
#include "support/TestApplication.h"
#include "ui/probebar/PowerDlg.h"

void MainWindowTest::SetUp()
{
    EnsureTestApplication();
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // Test name and process id keep parallel runs apart. A parameterised test's name holds a
    // slash, so the path can be nested.
    folder_ = std::filesystem::temp_directory_path() /
              ("zev_mainwnd_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    SetProgramFolder(folder_.string());
    SetRegistryStorePath((folder_ / "registry" / "registry.ini").string());
    theApp.ResetToStartValues();
    theApp.SetRunStartValues();
    theApp.session.prefsLoaded = false;
    theApp.session.printerName.clear();
    ResetSettingsGlobals();
    ReplacePalettes({});
    boxes_ = std::make_unique<MessageBoxRecorder>();
}

void MainWindowTest::TearDown()
{
    if (window_) {
        theApp.link.exitRequested = true;
        window_.reset();
    }
    // Released after the window, so that boxes raised during its destruction still meet a
    // recorder.
    boxes_.reset();
    SetProgramFolder("");
    SetRegistryStorePath("");
    std::filesystem::remove_all(folder_);
}

CZEV_Dlg& MainWindowTest::OpenWindow()
{
    window_ = std::make_unique<CZEV_Dlg>();
    EXPECT_TRUE(window_->Create());
    window_->show();
    // Without a driver in the program folder the start-up says so once; the
    // tests look at the boxes that come after it.
    startupBoxes_ = boxes_->Boxes();
    // The copy comes first because this assignment destroys the old recorder; the new one counts
    // from zero.
    boxes_ = std::make_unique<MessageBoxRecorder>();
    return *window_;
}

void MainWindowTest::WriteFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string MainWindowTest::ReadFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void MainWindowTest::ShowSondePowered(CZEV_Dlg& window)
{
    theApp.link.linkState = 3;
    UpdateReadback([](LoggerReadback& readback) { readback.status = 1; });
    auto& bar = *dynamic_cast<CPowerDlg*>(window.power);
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_TRUE(WaitFor([&] { return bar.ShownPowered(); }));
}
