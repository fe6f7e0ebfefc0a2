#pragma once
#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/ZEV.h"
#include "mainwnd/ZEVDlg.h"
#include "platform/MessageBoxRecorder.h"
#include "support/ConditionWait.h"
#include "support/TestApplication.h"

// A fresh program folder and key store per test, the application's blocks at
// their start values, message boxes captured, and the main window built
// (modeless, so that the test drives it) on demand.
class MainWindowTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds and initialises the main window.
    CZEV_Dlg& OpenWindow();
    // The logger shows the sonde powered, so that a new log goes on to record.
    static void ShowSondePowered(CZEV_Dlg& window);
    std::string Path(const std::string& name) const { return (folder_ / name).string(); }
    static void WriteFile(const std::string& path, const std::string& bytes);
    static std::string ReadFile(const std::string& path);

    std::filesystem::path folder_;
    std::unique_ptr<MessageBoxRecorder> boxes_;
    std::vector<RecordedMessageBox> startupBoxes_;
    std::unique_ptr<CZEV_Dlg> window_;
};
