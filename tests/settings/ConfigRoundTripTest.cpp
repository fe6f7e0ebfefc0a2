/*
 * Guards the configuration file from two sides. The first test loads a file that holds every key,
 * saves it again and compares the bytes, which shows a key that is read but never saved and a
 * value that is spelled wrongly on the way out. The second compares the settings in memory before
 * and after a load that finds no keys, which shows a default that differs between the two places
 * that set it. Both work through CPreferences and the global settings it fills, so the order of
 * reading, loading and saving matters in each.
 */
#include <algorithm>
#include <functional>
#include <vector>

#include "PreferencesTestSupport.h"
#include "settings/ConfigKeys.h"
#include "settings/IniStore.h"

namespace {

// Every key of the configuration with a value no default has, out of the
// order the saves write them; numbers spelled as a person might type them.
const char* const kFullConfig = "[uDrelLogger]\r\n"
                                "FileName=run7.qvd\r\n"
                                "LastFile=/data/run7.hed\r\n"
                                "DataFile=/data/run7.qvd\r\n"
                                "FilePath=/data/run7\r\n"
                                "Tempdir=/var/tmp/zev\r\n"
                                "RefreshTime=250\r\n"
                                "PulleyDir=no\r\n"
                                "CableType=1\r\n"
                                "PulleysCircumference=4000\r\n"
                                "PulsResolution=2000\r\n"
                                "GammaMax=5000\r\n"
                                "GammaIsAverage=Yes\r\n"
                                "GammaFilter=8\r\n"
                                "TimeInterval=500\r\n"
                                "DepthInterval=20\r\n"
                                "VScale=50\r\n"
                                "PrinterUsed=Office\r\n"
                                "BlackAndWhite=1\r\n"
                                "ZEVModus=2\r\n"
                                "SondeUsed=3\r\n"
                                "ScopeMaximumLevel=200\r\n"
                                "ScopeCursorLevel=146\r\n"
                                "ScopeSpotType=2\r\n"
                                "ManualEHTVoltageComp=130\r\n"
                                "MaxStackingCount=90\r\n"
                                "AutoTempOn=no\r\n"
                                "WindStartCPS1=0,1\r\nWindStartCPS2=0.2\r\nWindStartCPS3=0.3\r\n"
                                "WindStartCPS4=0.4\r\nWindStartCPS5=0.5\r\nWindStartCPS6=0.6\r\n"
                                "WindEndCPS1=2.9\r\nWindEndCPS2=2,8\r\nWindEndCPS3=2.7\r\n"
                                "WindEndCPS4=2.6\r\nWindEndCPS5=2.5\r\nWindEndCPS6=2.4\r\n"
                                "UseWindCPS1=yes\r\nUseWindCPS2=no\r\nUseWindCPS3=YES\r\n"
                                "UseWindCPS4=1\r\nUseWindCPS5=no\r\nUseWindCPS6=yes\r\n"
                                "UseSpeed=yes\r\nUseNaturalGamma=yes\r\nUseTemp=no\r\n"
                                "PaletteInUse=2\r\n"
                                "[Spectrograph]\r\n"
                                "UseBackground=no\r\n"
                                "BkgZ1_Min=0,5\r\nBkgZ1_Max=1.0\r\nBkgZ1_Label=Ka\r\n"
                                "BkgZ2_Min=1.25\r\nBkgZ2_Max=1.5\r\nBkgZ2_Label=Ur\r\n"
                                "BkgZ3_Min=2\r\nBkgZ3_Max=2.75\r\nBkgZ3_Label=To\r\n";

// What the three saves write into an empty file after loading kFullConfig:
// the paths and the printer, the parameters, the LAS export options. The
// temperature compensation is on after every load.
const char* const kSavedConfig = "[uDrelLogger]\r\n"
                                 "Tempdir=/var/tmp/zev\r\n"
                                 "LastFile=/data/run7.hed\r\n"
                                 "FileName=run7.qvd\r\n"
                                 "DataFile=/data/run7.qvd\r\n"
                                 "FilePath=/data/run7\r\n"
                                 "PrinterUsed=Office\r\n"
                                 "PulleyDir=no\r\n"
                                 "CableType=1\r\n"
                                 "PulleysCircumference=4000\r\n"
                                 "PulsResolution=2000\r\n"
                                 "GammaMax=5000\r\n"
                                 "GammaIsAverage=yes\r\n"
                                 "GammaFilter=8\r\n"
                                 "TimeInterval=500\r\n"
                                 "DepthInterval=20\r\n"
                                 "VScale=50\r\n"
                                 "SondeUsed=3\r\n"
                                 "ZEVModus=2\r\n"
                                 "ScopeMaximumLevel=200\r\n"
                                 "ScopeCursorLevel=146\r\n"
                                 "ScopeSpotType=2\r\n"
                                 "ManualEHTVoltageComp=130\r\n"
                                 "MaxStackingCount=90\r\n"
                                 "AutoTempOn=yes\r\n"
                                 "WindStartCPS1=0.1\r\nWindStartCPS2=0.2\r\nWindStartCPS3=0.3\r\n"
                                 "WindStartCPS4=0.4\r\nWindStartCPS5=0.5\r\nWindStartCPS6=0.6\r\n"
                                 "WindEndCPS1=2.9\r\nWindEndCPS2=2.8\r\nWindEndCPS3=2.7\r\n"
                                 "WindEndCPS4=2.6\r\nWindEndCPS5=2.5\r\nWindEndCPS6=2.4\r\n"
                                 "UseWindCPS1=yes\r\nUseWindCPS2=no\r\nUseWindCPS3=yes\r\n"
                                 "UseWindCPS4=yes\r\nUseWindCPS5=no\r\nUseWindCPS6=yes\r\n"
                                 "UseSpeed=yes\r\nUseNaturalGamma=yes\r\nUseTemp=no\r\n";

// The zones as every load writes them back, in the places they had.
const char* const kZonesWrittenBack = "[Spectrograph]\r\n"
                                      "UseBackground=no\r\n"
                                      "BkgZ1_Min=0.5\r\nBkgZ1_Max=1\r\nBkgZ1_Label=Ka\r\n"
                                      "BkgZ2_Min=1.25\r\nBkgZ2_Max=1.5\r\nBkgZ2_Label=Ur\r\n"
                                      "BkgZ3_Min=2\r\nBkgZ3_Max=2.75\r\nBkgZ3_Label=To\r\n";

// Gives the key names of a configuration text, sorted and without their values. A section line
// such as "[Spectrograph]" has no equals sign and is left out.
std::vector<std::string> KeyNamesOf(const std::string& file)
{
    std::vector<std::string> names;
    std::size_t at = 0;
    while (at < file.size()) {
        // The text must end in "\r\n", as kFullConfig does. After a last line without it, end
        // would be npos, and end + 2 would wrap round to 1 and start the walk again.
        const std::size_t end = file.find("\r\n", at);
        const std::string line = file.substr(at, end - at);
        if (const auto equals = line.find('='); equals != std::string::npos) {
            // Cut at the first equals sign: "TimeInterval=500" gives "TimeInterval".
            names.push_back(line.substr(0, equals));
        }
        at = end + 2;
    }
    // Sorting makes the comparison independent of the order in the file. Duplicates stay, so a key
    // listed twice on one side only still shows as a difference.
    std::sort(names.begin(), names.end());
    return names;
}

// A key that a load reads and no save writes would be lost at the next
// start: only the ones other windows write are read alone.
TEST_F(PreferencesTest, EveryKeyOfAFullFileIsSavedBackAsItWasRead)
{
    std::vector<std::string> tableNames;
    // Stays in the order of the key table, unlike tableNames, so the comparison further down also
    // depends on that order.
    std::vector<std::string> readOnly;
    for (const ConfigKey& key : ConfigKeys()) {
        std::string name = key.name;
        // Names in the table may end in blanks, which are cut here for the comparison. For a name
        // of blanks only, npos + 1 is 0 and the whole name goes.
        name.erase(name.find_last_not_of(' ') + 1);
        tableNames.push_back(name);
        if (key.savedBy == kReadOnly) {
            readOnly.push_back(name);
        }
    }
    std::sort(tableNames.begin(), tableNames.end());
    // Stops the test on a mismatch, since a key missing from the full file would make the round
    // trip below prove nothing about it. A new key therefore needs a line in kFullConfig first.
    ASSERT_EQ(tableNames, KeyNamesOf(kFullConfig)) << "every key is in the full file";
    // The depth panel writes "BlackAndWhite", the palette dialog "PaletteInUse";
    // "RefreshTime" is only ever set by hand.
    EXPECT_EQ(readOnly, (std::vector<std::string>{"RefreshTime", "BlackAndWhite", "PaletteInUse"}));

    WriteFile(ProgramPath("OvZEV.cfg"), kFullConfig);
    CPreferences prefs;
    prefs.Load();
    // Read before any save is called, so what has changed in the file by now was written by Load
    // itself.
    const std::string loaded = ReadFile(ProgramPath("OvZEV.cfg"));
    // Compares from the section's heading to the end of the file, so nothing may follow the zones.
    // The numbers come back in one spelling: "0,5" as "0.5" and "1.0" as "1".
    EXPECT_EQ(loaded.substr(loaded.find("[Spectrograph]")), kZonesWrittenBack);
    // No save writes this key or "BlackAndWhite", so the saved text cannot show whether they were
    // read; the values in memory are checked instead.
    EXPECT_EQ(g_settings.refreshTime, 250);
    EXPECT_TRUE(theApp.pStateFlags->blackAndWhite);

    // The settings stay in memory while the file goes. Without this, lines left from the full file
    // would hide a key that no save writes, and the keys would keep their old order.
    std::filesystem::remove(ProgramPath("OvZEV.cfg"));
    // The order of the three saves is part of the expected text, as each adds its keys after those
    // already there: paths and printer, then "PulleyDir" onwards, then "WindStartCPS1" onwards.
    prefs.Save();
    prefs.SaveParameters();
    prefs.SaveLasExportOptions();
    // An exact comparison, so spelling counts as well: "WindStartCPS1=0,1" must return as "0.1",
    // and both "UseWindCPS3=YES" and "UseWindCPS4=1" as "yes".
    EXPECT_EQ(ReadFile(ProgramPath("OvZEV.cfg")), kSavedConfig);
}

// A setting to watch: the key names it in a failure message, and the function reads its current
// value.
struct StartValue
{
    std::string key;
    // A function and not a number, because the same setting is read twice, before and after the
    // load. The double takes flags, whole numbers and fractions alike; a flag reads as 0 or 1.
    std::function<double()> value;
};

// The settings that start at the values a load gives when their keys are
// missing: a default changed on one side only shows here.
TEST_F(PreferencesTest, SettingsStartAtTheDefaultsALoadOfAnEmptyFileGives)
{
    // The snapshots are taken inside the lambdas, so each call sees the state of that moment. One
    // snapshot taken out here would be compared with itself and could never differ.
    std::vector<StartValue> settings = {
        {"RefreshTime", [] { return g_settings.refreshTime.load(); }},
        {"CableType", [] { return SnapshotParams().cableType; }},
        {"GammaIsAverage", [] { return SnapshotParams().gammaIsAverage; }},
        {"BlackAndWhite", [] { return theApp.pStateFlags->blackAndWhite.load(); }},
        {"SondeUsed", [] { return SnapshotSondes().currentIndex; }},
        {"ScopeMaximumLevel", [] { return g_settings.scopeMaximumLevel.load(); }},
        {"ScopeCursorLevel", [] { return g_settings.scopeCursorLevel.load(); }},
        {"ScopeSpotType", [] { return g_settings.scopeSpotType.load(); }},
        {"ManualEHTVoltageComp", [] { return g_settings.manualEhtComp.load(); }},
        {"MaxStackingCount", [] { return g_settings.maxStackingCount.load(); }},
        {"AutoTempOn", [] { return g_settings.autoTempOn.load(); }},
        {"UseSpeed", [] { return g_settings.useSpeed; }},
        {"UseNaturalGamma", [] { return g_settings.useNaturalGamma; }},
        {"UseTemp", [] { return g_settings.useTemp; }},
        {"UseBackground", [] { return g_settings.useBackground.load(); }},
        {"BkgZ1_Min", [] { return g_settings.bkgZ1Min; }},
        {"BkgZ1_Max", [] { return g_settings.bkgZ1Max; }},
        {"BkgZ2_Min", [] { return g_settings.bkgZ2Min; }},
        {"BkgZ2_Max", [] { return g_settings.bkgZ2Max; }},
        {"BkgZ3_Min", [] { return g_settings.bkgZ3Min; }},
        {"BkgZ3_Max", [] { return g_settings.bkgZ3Max; }},
    };
    for (int i = 0; i < kLasWindows; ++i) {
        // The keys count from 1 and the array from 0, so i = 0 pairs "UseWindCPS1" with
        // useWindCps[0]. The lambda copies i, as it runs after the loop variable is gone.
        settings.push_back({"UseWindCPS" + std::to_string(i + 1), [i] { return g_settings.useWindCps[i]; }});
    }
    // Must be filled before Load, which overwrites the start values. Entry i belongs to
    // settings[i].
    std::vector<double> atStart;
    for (const StartValue& setting : settings) {
        atStart.push_back(setting.value());
    }
    CPreferences prefs;
    // This test writes no configuration first, so the values that follow are the ones Load falls
    // back on.
    prefs.Load();
    for (std::size_t i = 0; i < settings.size(); ++i) {
        // Exact equality suits the fractions too: both sides are plain defaults with no arithmetic
        // between them, so the same number written in both places compares equal.
        EXPECT_EQ(settings[i].value(), atStart[i]) << settings[i].key;
    }
}

} // namespace
