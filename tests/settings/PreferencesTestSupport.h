#pragma once
#include <cstdlib>
#include <memory>

#include "SettingsTestSupport.h"
#include "app/ZEV.h"
#include "platform/MessageBox.h"
#include "platform/MessageBoxRecorder.h"
#include "settings/Palettes.h"
#include "settings/Preferences.h"
#include "settings/SettingsGlobals.h"

// A program folder with nothing in it, the application's blocks and the
// settings at their start values, message boxes captured and the home folder
// inside the test folder.
class PreferencesTest : public SettingsFolderTest
{
protected:
    void SetUp() override
    {
        SettingsFolderTest::SetUp();
        theApp.ResetToStartValues();
        theApp.session.prefsLoaded = false;
        theApp.session.printerName.clear();
        ResetSettingsGlobals();
        ReplacePalettes({});
        const char* home = std::getenv("HOME");
        savedHome = home ? home : "";
        homeFolder = (folder / "home").string() + "/";
        ::setenv("HOME", (folder / "home").c_str(), 1);
        boxes = std::make_unique<MessageBoxRecorder>();
    }
    void TearDown() override
    {
        boxes.reset();
        ::setenv("HOME", savedHome.c_str(), 1);
        theApp.ResetToStartValues();
        theApp.session.prefsLoaded = false;
        ResetSettingsGlobals();
        ReplacePalettes({});
        SettingsFolderTest::TearDown();
    }

    std::string ProgramPath(const std::string& name) const { return ProgramFolder() + name; }

    std::unique_ptr<MessageBoxRecorder> boxes;
    std::string homeFolder;
    std::string savedHome;
};
