#include <filesystem>
#include <unistd.h>

#include "PreferencesTestSupport.h"
#include "settings/IniStore.h"

namespace {

namespace fs = std::filesystem;

// A program folder, or a part of it, that cannot be written. Root may write
// anything, so these run as an ordinary user.
using SettingsNotSavedTest = PreferencesTest;

struct UnwritableCase
{
    const char* name;
    bool fromTheStart;        // read-only before the program starts, or made so later
    const char* madeReadOnly; // in the program folder; empty for the folder itself
    const char* fileNamed;    // the file the message names
};

TEST_F(SettingsNotSavedTest, TheFirstSaveThatFailsIsReportedOnceAndTheProgramGoesOn)
{
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may write anything";
    }
    const UnwritableCase cases[] = {
        {"folder", true, "", "OvZEV.cfg"},
        {"folder_later", false, "", "OvZEV.cfg"},
        {"window_state", false, "OvZEV.dat", "OvZEV.dat"},
        {"sonde_table", false, "Ressources", "OvZEV.tol"},
    };
    for (const UnwritableCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path programFolder = folder / c.name;
        fs::create_directories(programFolder);
        SetProgramFolder(programFolder.string());
        theApp.ResetToStartValues();
        theApp.session.prefsLoaded = false;
        ResetSettingsGlobals();
        MessageBoxRecorder caseBoxes;
        const fs::path locked = programFolder / c.madeReadOnly;
        const auto lock = [&] {
            fs::permissions(locked, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
        };

        CPreferences prefs;
        if (c.fromTheStart) {
            lock();
        }
        prefs.Init();
        if (!c.fromTheStart) {
            EXPECT_EQ(caseBoxes.Count(), 0u) << caseBoxes.Last().text;
            lock();
        }
        UpdateParams([&](AcquisitionParams& block) { block.gammaMax = 4321; });
        prefs.SaveParameters();
        prefs.Save();
        prefs.SaveLasExportOptions();
        prefs.SaveParameters();
        prefs.Save();

        EXPECT_EQ(caseBoxes.Count(), 1u);
        const RecordedMessageBox box = caseBoxes.Last();
        EXPECT_NE(box.text.find(c.fileNamed), std::string::npos) << box.text;
        EXPECT_NE(box.text.find("cannot be saved"), std::string::npos) << box.text;
        EXPECT_EQ(MessageBoxIcon(box.flags), static_cast<unsigned>(MB_ICONEXCLAMATION));
        // The program goes on with what the operator set.
        EXPECT_EQ(SnapshotParams().gammaMax, 4321);

        // Once the folder can be written again, the next save reaches it.
        fs::permissions(locked, fs::perms::owner_write, fs::perm_options::add);
        prefs.SaveParameters();
        prefs.Save();
        EXPECT_EQ(IniReadString((programFolder / "OvZEV.cfg").string(), "uDrelLogger", "GammaMax", ""),
                  "4321");
        EXPECT_EQ(fs::file_size(programFolder / "OvZEV.dat"), 193u);
        EXPECT_EQ(caseBoxes.Count(), 1u);
    }
}

} // namespace
