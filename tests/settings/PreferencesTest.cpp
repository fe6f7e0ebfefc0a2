/*
 * Runs CPreferences against real files in a test program folder and checks what it reads, corrects
 * and writes. Loading takes values from OvZEV.cfg, replaces those out of range and puts the
 * results into g_settings, theApp and the shared snapshots; some corrections are also written back
 * to the file. Window places live in OvZEV.dat, sonde values in a file under Ressources and the
 * debugging switches in the registry store. Since the settings are global, tests that load
 * repeatedly reset them or rely on each load setting the value anew. Many checks compare whole
 * files, so key order, number format and line ends count as part of the result.
 */
#include <functional>

#include "PreferencesTestSupport.h"
#include "platform/TextCodec.h"
#include "settings/IniStore.h"
#include "settings/SettingsGlobals.h"

namespace {

// Supplies the main section header only; tests of the background zones write the Spectrograph
// header themselves.
std::string Cfg(const std::string& body)
{
    return "[uDrelLogger]\r\n" + body;
}

TEST_F(PreferencesTest, FirstStartInAnEmptyFolderWritesTheDefaults)
{
    CPreferences prefs;
    prefs.Init();

    const std::string pf = ProgramFolder();
    // The whole file is compared, so a new default key or a changed write order has to be entered
    // here as well.
    EXPECT_EQ(ReadFile(ProgramPath("OvZEV.cfg")),
              "[uDrelLogger]\r\n"
              "FileName=demo_zev.qvd\r\n"
              "LastFile=" +
                  homeFolder +
                  "\r\n"
                  "DataFile=" +
                  pf +
                  "Demo/demo_zev.qvd\r\n"
                  "FilePath=" +
                  homeFolder +
                  "\r\n"
                  "Tempdir=" +
                  homeFolder +
                  "\r\n"
                  "PrinterUsed=none\r\n"
                  "[Spectrograph]\r\n"
                  "UseBackground=yes\r\n"
                  "BkgZ1_Min=1.35\r\nBkgZ1_Max=1.55\r\nBkgZ1_Label=K\r\n"
                  "BkgZ2_Min=1.66\r\nBkgZ2_Max=1.86\r\nBkgZ2_Label=U\r\n"
                  "BkgZ3_Min=2.41\r\nBkgZ3_Max=2.81\r\nBkgZ3_Label=Th\r\n");

    const std::string dat = ReadFile(ProgramPath("OvZEV.dat"));
    // An assertion rather than an expectation, because decoding a block of another size would make
    // the checks below meaningless.
    ASSERT_EQ(dat.size(), 193u);
    WindowStates states = DecodeWindowStates(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(dat.data()), dat.size()));
    EXPECT_EQ(states.writtenByProgram, 1);
    EXPECT_EQ(states.mainWindow.length, 44);
    EXPECT_EQ(states.mainWindow.left, 10);
    EXPECT_EQ(states.mainWindow.top, 10);
    EXPECT_EQ(states.mainWindow.right, 700);
    EXPECT_EQ(states.mainWindow.bottom, 500);

    EXPECT_TRUE(std::filesystem::is_directory(ProgramPath("Ressources")));
    EXPECT_EQ(g_settings.appDirectory, pf);
    EXPECT_EQ(SnapshotPaths().programFolder, pf);
    EXPECT_EQ(SnapshotPaths().configPath, pf + "OvZEV.cfg");
    EXPECT_EQ(SnapshotPaths().dataFileName, "demo_zev.qvd");
    EXPECT_EQ(SnapshotPaths().langId, 0x0809);
    EXPECT_TRUE(theApp.session.prefsLoaded);
    EXPECT_EQ(boxes->Count(), 0u);
    // A missing sonde table gives a free current slot of defaults.
    EXPECT_EQ(SnapshotSondes().serialNumber, 0);
    EXPECT_EQ(SnapshotSondes().sondeLength, 300);
    EXPECT_EQ(SnapshotParams().upBaudDivisor, 20);
    // The registry is not touched while every switch is off.
    EXPECT_FALSE(std::filesystem::exists(RegistryStorePath()));
}

TEST_F(PreferencesTest, SecondStartReadsWhatTheFirstWrote)
{
    {
        // The first object is gone before the second start, so the two share nothing but the files
        // and the globals reset below.
        CPreferences first;
        first.Init();
    }
    const std::string cfg = ReadFile(ProgramPath("OvZEV.cfg"));
    // Without this reset the values of the first start would still be in memory and the checks
    // could pass without any file being read.
    theApp.ResetToStartValues();
    theApp.session.prefsLoaded = false;
    CPreferences second;
    second.Init();
    // A second start must leave the file byte for byte as it was, otherwise settings would drift
    // from start to start.
    EXPECT_EQ(ReadFile(ProgramPath("OvZEV.cfg")), cfg);
    EXPECT_EQ(SnapshotPaths().headerPath, homeFolder);
    EXPECT_EQ(SnapshotPaths().dataPath, ProgramFolder() + "Demo/demo_zev.qvd");
    // Comes from OvZEV.dat, as the window places are not kept in the cfg file.
    EXPECT_EQ(theApp.pWindowStates->mainWindow.right, 700);
}

TEST_F(PreferencesTest, DemoRuleAppliesOnlyToExactlyNone)
{
    // "None" differs from the special word only in its capital letter and is kept as an ordinary
    // file name.
    for (const char* name : {"None", "run7.qvd"}) {
        WriteFile(ProgramPath("OvZEV.cfg"),
                  Cfg(std::string("FileName=") + name + "\r\nLastFile=c:\\data\\x.hed\r\n"));
        CPreferences prefs;
        prefs.Load();
        EXPECT_EQ(SnapshotPaths().dataFileName, name);
        EXPECT_EQ(SnapshotPaths().headerPath, "c:\\data\\x.hed");
        // The file has no DataFile key, so the path takes its default, the word none.
        EXPECT_EQ(SnapshotPaths().dataPath, "none");
    }
    // Lower-case none brings in the demo file, while the Tempdir given next to it is still
    // respected.
    WriteFile(ProgramPath("OvZEV.cfg"), Cfg("FileName=none\r\nTempdir=/var/tmp\r\n"));
    CPreferences prefs;
    prefs.Load();
    EXPECT_EQ(SnapshotPaths().dataFileName, "demo_zev.qvd");
    EXPECT_EQ(SnapshotPaths().headerPath, ProgramFolder() + "Demo/demo_zev.hed");
    EXPECT_EQ(SnapshotPaths().dataFolder, ProgramFolder() + "demo_zev");
    EXPECT_EQ(SnapshotPaths().tempDir, "/var/tmp");
    // The demo header path is also stored by Load, so the file names it although LastFile was
    // absent before.
    EXPECT_EQ(IniReadString(ProgramPath("OvZEV.cfg"), "uDrelLogger", "LastFile", ""),
              ProgramFolder() + "Demo/demo_zev.hed");
}

TEST_F(PreferencesTest, MissingTempFolderDefaultsToTheSystemTemporaryFolder)
{
    // No cfg file has been written, so the folder has to come from the default.
    CPreferences prefs;
    prefs.Load();
    EXPECT_EQ(SnapshotPaths().tempDir, std::filesystem::temp_directory_path().string());
}

// One row of the load table: what the file says and what the setting must be afterwards.
struct LoadRule
{
    // May hold two settings joined by a line end, for rules that depend on a pair of values.
    const char* line;
    // A function, because the value has to be read after the load. The wide result type lets
    // counts, flags and small integers share one table.
    std::function<long long()> value;
    long long expected;
};

TEST_F(PreferencesTest, LoadRulesClampCutAndForce)
{
    // Out-of-range values are replaced, not always by the nearest limit: a GammaMax of 99 becomes
    // 65000, a GammaFilter of 51 becomes 20. Others are cut to their stored width: 70000 - 65536 =
    // 4464 for a 16-bit field and 300 - 256 = 44 for an 8-bit one. For ScopeMaximumLevel the cut
    // comes before the check, so 65536 becomes 0 and is then raised to 1. Rows on both sides of a
    // limit fix where it lies.
    const LoadRule rules[] = {
        {"GammaMax=99", [] { return SnapshotParams().gammaMax; }, 65000},
        {"GammaMax=65001", [] { return SnapshotParams().gammaMax; }, 65000},
        {"GammaMax=100", [] { return SnapshotParams().gammaMax; }, 100},
        {"GammaMax=65000", [] { return SnapshotParams().gammaMax; }, 65000},
        {"GammaFilter=-1", [] { return SnapshotParams().gammaFilter; }, 20},
        {"GammaFilter=51", [] { return SnapshotParams().gammaFilter; }, 20},
        {"GammaFilter=0", [] { return SnapshotParams().gammaFilter; }, 20}, // would stall the count average
        {"GammaFilter=1", [] { return SnapshotParams().gammaFilter; }, 1},
        {"GammaFilter=50", [] { return SnapshotParams().gammaFilter; }, 50},
        {"RefreshTime=99", [] { return g_settings.refreshTime.load(); }, 25},
        {"RefreshTime = 100", [] { return g_settings.refreshTime.load(); }, 100},
        {"TimeInterval=70000", [] { return SnapshotParams().timeInterval; }, 4464},
        {"DepthInterval=65546", [] { return SnapshotParams().depthInterval; }, 10},
        {"ManualEHTVoltageComp=300", [] { return g_settings.manualEhtComp.load(); }, 44},
        {"MaxStackingCount=65596", [] { return g_settings.maxStackingCount.load(); }, 60},
        {"ScopeMaximumLevel=65537", [] { return g_settings.scopeMaximumLevel.load(); }, 1},
        {"ScopeMaximumLevel=500", [] { return g_settings.scopeMaximumLevel.load(); }, 500},
        {"ScopeMaximumLevel=65536", [] { return g_settings.scopeMaximumLevel.load(); },
         1}, // cut to 0: no full scale
        {"ScopeMaximumLevel=0", [] { return g_settings.scopeMaximumLevel.load(); }, 1},
        {"AutoTempOn=no", [] { return g_settings.autoTempOn.load(); }, 1},
        {"PulleyDir=no", [] { return SnapshotParams().pulleyDir; }, 0},
        {"PulleyDir=YES", [] { return SnapshotParams().pulleyDir; }, 1},
        {"BlackAndWhite=2", [] { return theApp.pStateFlags->blackAndWhite.load(); }, 1},
        {"BlackAndWhite=0", [] { return theApp.pStateFlags->blackAndWhite.load(); }, 0},
        {"GammaDisplayMode=7", [] { return SnapshotParams().gammaDisplayMode; }, 1},
        {"PulsResolution=0", [] { return SnapshotParams().pulsResolution; }, 1000},
        {"PulsResolution=10001", [] { return SnapshotParams().pulsResolution; }, 1000},
        {"PulsResolution=500", [] { return SnapshotParams().pulsResolution; }, 500},
        {"PulleysCircumference=0", [] { return SnapshotParams().pulleysCircumference; }, 5000},
        {"PulleysCircumference=15001", [] { return SnapshotParams().pulleysCircumference; }, 5000},
        {"PulleysCircumference=2500", [] { return SnapshotParams().pulleysCircumference; }, 2500},
        // Both within range but 5000 pulses on a 250 mm wheel count too fast.
        {"PulsResolution=5000\r\nPulleysCircumference=2500", [] { return SnapshotParams().pulsResolution; },
         1000},
        {"PulsResolution=5000\r\nPulleysCircumference=2500",
         [] { return SnapshotParams().pulleysCircumference; }, 5000},
        {"SondeUsed=10", [] { return SnapshotSondes().currentIndex; }, 0},
        {"SondeUsed=-1", [] { return SnapshotSondes().currentIndex; }, 0},
        {"SondeUsed=25", [] { return SnapshotSondes().currentIndex; }, 0},
        {"SondeUsed=9", [] { return SnapshotSondes().currentIndex; }, 9},
        {"ZEVModus=2", [] { return SnapshotParams().traceLength; }, 2},
        {"VScale=200", [] { return SnapshotParams().vScale; }, 200},
    };
    for (const auto& rule : rules) {
        // Both resets are needed, because some rules read theApp and others g_settings. A value
        // left by the previous row could otherwise pass for the result of this one.
        theApp.ResetToStartValues();
        ResetSettingsGlobals();
        // Any name other than none will do here; it keeps the demo rule out of the load.
        WriteFile(ProgramPath("OvZEV.cfg"), Cfg(std::string("FileName=x\r\n") + rule.line + "\r\n"));
        CPreferences prefs;
        prefs.Load();
        EXPECT_EQ(rule.value(), rule.expected) << rule.line;
    }
}

TEST_F(PreferencesTest, DefaultsOfEveryLoadedSetting)
{
    // There is no cfg file, so each value below is what a missing key gives.
    CPreferences prefs;
    prefs.Load();
    const AcquisitionParams p = SnapshotParams();
    EXPECT_EQ(p.pulleyDir, 1);
    EXPECT_EQ(p.cableType, 0);
    EXPECT_EQ(p.pulleysCircumference, 5000);
    EXPECT_EQ(p.pulsResolution, 1000);
    // The default for a missing key differs from the replacement for a bad one: 2000 here, but
    // 65000 when the file holds 99.
    EXPECT_EQ(p.gammaMax, 2000);
    EXPECT_EQ(p.gammaIsAverage, 0);
    EXPECT_EQ(p.gammaFilter, 20);
    EXPECT_EQ(p.timeInterval, 1000);
    EXPECT_EQ(p.depthInterval, 10);
    EXPECT_EQ(p.vScale, 100);
    EXPECT_EQ(p.traceLength, 1);
    EXPECT_EQ(theApp.session.printerName, "none");
    EXPECT_EQ(g_settings.refreshTime, 25);
    EXPECT_EQ(g_settings.scopeMaximumLevel, 1);
    EXPECT_EQ(g_settings.scopeCursorLevel, 66);
    EXPECT_EQ(g_settings.scopeSpotType, 0);
    EXPECT_EQ(g_settings.manualEhtComp, 120);
    EXPECT_EQ(g_settings.maxStackingCount, 60);
    // Each window gets the same defaults and starts switched off, so a loop over the indices is
    // enough.
    for (int i = 0; i < kLasWindows; ++i) {
        EXPECT_DOUBLE_EQ(g_settings.windStartCps[i], 0.06);
        EXPECT_DOUBLE_EQ(g_settings.windEndCps[i], 3.0);
        EXPECT_EQ(g_settings.useWindCps[i], 0);
    }
    // "PaletteInUse" defaults to 1, which is not defined without a palette file.
    EXPECT_EQ(g_settings.paletteInUse, 0);
}

TEST_F(PreferencesTest, LasOptionsReadWithCommaOrPointAndSaveInOrder)
{
    // Keys count from 1 and the arrays from 0, so WindStartCPS1 lands in element 0 and WindEndCPS6
    // in element 5. The start value uses a decimal comma and the end value a point.
    WriteFile(ProgramPath("OvZEV.cfg"),
              Cfg("FileName=x\r\nWindStartCPS1=0,5\r\nWindEndCPS6=2.75\r\nUseWindCPS3=Yes\r\nUseTemp=1\r\n"));
    CPreferences prefs;
    prefs.Load();
    EXPECT_DOUBLE_EQ(g_settings.windStartCps[0], 0.5);
    EXPECT_DOUBLE_EQ(g_settings.windEndCps[5], 2.75);
    EXPECT_EQ(g_settings.useWindCps[2], 1);
    EXPECT_EQ(g_settings.useTemp, 1);

    // Keys already in a file keep their place when saved again, so the order can be checked only
    // on a file that starts out empty.
    std::filesystem::remove(ProgramPath("OvZEV.cfg"));
    // The last value has seven digits and numbers are saved with six significant ones, so it is
    // written as 1.23457e+06.
    g_settings.windStartCps = {0.06, 0.1, 0.2, 0.3, 0.4, 1234567.0};
    g_settings.windEndCps = {3, 2.5, 2, 1.5, 1, 0.5};
    g_settings.useWindCps = {1, 0, 1, 0, 0, 1};
    g_settings.useSpeed = 1;
    g_settings.useNaturalGamma = 0;
    g_settings.useTemp = 1;
    prefs.SaveLasExportOptions();
    EXPECT_EQ(
        ReadFile(ProgramPath("OvZEV.cfg")),
        Cfg("WindStartCPS1=0.06\r\nWindStartCPS2=0.1\r\nWindStartCPS3=0.2\r\nWindStartCPS4=0.3\r\n"
            "WindStartCPS5=0.4\r\nWindStartCPS6=1.23457e+06\r\n"
            "WindEndCPS1=3\r\nWindEndCPS2=2.5\r\nWindEndCPS3=2\r\nWindEndCPS4=1.5\r\nWindEndCPS5=1\r\n"
            "WindEndCPS6=0.5\r\n"
            "UseWindCPS1=yes\r\nUseWindCPS2=no\r\nUseWindCPS3=yes\r\nUseWindCPS4=no\r\nUseWindCPS5=no\r\n"
            "UseWindCPS6=yes\r\nUseSpeed=yes\r\nUseNaturalGamma=no\r\nUseTemp=yes\r\n"));
}

struct ZoneCase
{
    // Lines placed in the Spectrograph section; keys not named here take their defaults.
    const char* lines;
    // The nine zone keys after correction. Each line ends in a line break, which the lookup in the
    // test relies on.
    const char* writtenBack;
};

TEST_F(PreferencesTest, ZonesAreCorrectedInOrderAndWrittenBack)
{
    // A first minimum of 0.01 is raised to 0.06, and a third maximum of 4.0 is lowered to 3. A
    // zone's maximum may not pass the next zone's minimum, so 2.0 becomes 1.66. A maximum below
    // its own minimum is set 0.1 above it: 1,0 becomes 1.66 + 0.1 = 1.76. Labels lose outer blanks
    // and are cut to two characters. The order of the steps matters in the last case, where 2.9
    // first becomes 2.41 and then 2.6 + 0.1 = 2.7.
    const ZoneCase cases[] = {
        {"BkgZ1_Min=0.01",
         "BkgZ1_Min=0.06\r\nBkgZ1_Max=1.55\r\nBkgZ1_Label=K\r\nBkgZ2_Min=1.66\r\nBkgZ2_Max=1.86\r\n"
         "BkgZ2_Label=U\r\nBkgZ3_Min=2.41\r\nBkgZ3_Max=2.81\r\nBkgZ3_Label=Th\r\n"},
        {"BkgZ1_Max=2.0",
         "BkgZ1_Min=1.35\r\nBkgZ1_Max=1.66\r\nBkgZ1_Label=K\r\nBkgZ2_Min=1.66\r\nBkgZ2_Max=1.86\r\n"
         "BkgZ2_Label=U\r\nBkgZ3_Min=2.41\r\nBkgZ3_Max=2.81\r\nBkgZ3_Label=Th\r\n"},
        {"BkgZ2_Max=1,0",
         "BkgZ1_Min=1.35\r\nBkgZ1_Max=1.55\r\nBkgZ1_Label=K\r\nBkgZ2_Min=1.66\r\nBkgZ2_Max=1.76\r\n"
         "BkgZ2_Label=U\r\nBkgZ3_Min=2.41\r\nBkgZ3_Max=2.81\r\nBkgZ3_Label=Th\r\n"},
        {"BkgZ3_Max=4.0",
         "BkgZ1_Min=1.35\r\nBkgZ1_Max=1.55\r\nBkgZ1_Label=K\r\nBkgZ2_Min=1.66\r\nBkgZ2_Max=1.86\r\n"
         "BkgZ2_Label=U\r\nBkgZ3_Min=2.41\r\nBkgZ3_Max=3\r\nBkgZ3_Label=Th\r\n"},
        {"BkgZ1_Label=Pot\r\nBkgZ3_Label= T ",
         "BkgZ1_Min=1.35\r\nBkgZ1_Max=1.55\r\nBkgZ1_Label=Po\r\nBkgZ2_Min=1.66\r\nBkgZ2_Max=1.86\r\n"
         "BkgZ2_Label=U\r\nBkgZ3_Min=2.41\r\nBkgZ3_Max=2.81\r\nBkgZ3_Label=T\r\n"},
        // Zone 2's maximum is first cut to zone 3's minimum, then raised above its own minimum.
        {"BkgZ2_Min=2.6\r\nBkgZ2_Max=2.9",
         "BkgZ1_Min=1.35\r\nBkgZ1_Max=1.55\r\nBkgZ1_Label=K\r\nBkgZ2_Min=2.6\r\n"
         "BkgZ2_Max=2.7\r\nBkgZ2_Label=U\r\nBkgZ3_Min=2.41\r\nBkgZ3_Max=2.81\r\n"
         "BkgZ3_Label=Th\r\n"},
    };
    for (const auto& c : cases) {
        WriteFile(ProgramPath("OvZEV.cfg"),
                  "[uDrelLogger]\r\nFileName=x\r\n[Spectrograph]\r\nUseBackground=no\r\n" +
                      std::string(c.lines) + "\r\n");
        CPreferences prefs;
        prefs.Load();
        const std::string file = ReadFile(ProgramPath("OvZEV.cfg"));
        const std::string expected = "[uDrelLogger]\r\nFileName=x\r\n[Spectrograph]\r\nUseBackground=no\r\n";
        // Keys already present keep their place; the check is on the values.
        for (const std::string key : {"BkgZ1_Min", "BkgZ1_Max", "BkgZ1_Label", "BkgZ2_Min", "BkgZ2_Max",
                                      "BkgZ2_Label", "BkgZ3_Min", "BkgZ3_Max", "BkgZ3_Label"}) {
            const std::string want = c.writtenBack;
            // Cuts the one "key=value" line out of the expected text, so that it can be compared
            // without regard to its place in the file.
            const auto at = want.find(key + "=");
            const auto end = want.find("\r\n", at);
            EXPECT_EQ(key + "=" + IniReadString(ProgramPath("OvZEV.cfg"), "Spectrograph", key, "?"),
                      want.substr(at, end - at))
                << c.lines;
        }
        // The part before the zone keys must come through the write-back unchanged and still at
        // the front.
        EXPECT_EQ(file.substr(0, expected.size()), expected);
        EXPECT_EQ(g_settings.useBackground, 0);
    }
    // After the loop the globals hold the last case. The label is Th again although the case
    // before had set T, so a missing key restores the default and does not keep the old value.
    EXPECT_DOUBLE_EQ(g_settings.bkgZ2Max, 2.7);
    EXPECT_EQ(g_settings.bkgZ3Label, "Th");
}

TEST_F(PreferencesTest, ZoneLabelsKeepTwoCharactersOfTheCodePageAcrossStarts)
{
    // The file holds Windows-1252, one byte a character: the euro sign and
    // the trade mark sign are two characters, which UTF-8 would take six
    // bytes for.
    WriteFile(ProgramPath("OvZEV.cfg"), "[uDrelLogger]\r\nFileName=x\r\n[Spectrograph]\r\n"
                                        "BkgZ1_Label=\xC4\xD6\xDC\r\nBkgZ2_Label=\x80\x99x\r\n");
    // The second pass reads what the first wrote back, so a conversion that changed or lengthened
    // the bytes would show up there.
    for (int start = 0; start < 2; ++start) {
        CPreferences prefs;
        prefs.Load();
        // The setting keeps the code page bytes, and the cut counts those: of three letters the
        // first two remain. Unicode comes in only through FromCodePage.
        EXPECT_EQ(g_settings.bkgZ1Label, "\xC4\xD6");
        EXPECT_EQ(g_settings.bkgZ2Label, "\x80\x99");
        EXPECT_EQ(FromCodePage(g_settings.bkgZ1Label), QString::fromUtf16(u"\u00C4\u00D6"));
        EXPECT_EQ(FromCodePage(g_settings.bkgZ2Label), QString::fromUtf16(u"\u20AC\u2122"));
        EXPECT_EQ(IniReadString(ProgramPath("OvZEV.cfg"), "Spectrograph", "BkgZ2_Label", ""), "\x80\x99");
    }
}

TEST_F(PreferencesTest, SwitchesAreReadFromTheKeyStore)
{
    // An old log has to exist, or its absence at the end would prove nothing.
    WriteFile(ProgramPath("Trace_ZEV.log"), "old trace");
    {
        CRegistry reg;
        ASSERT_TRUE(reg.Create(HKEY_CURRENT_USER, g_technicalToolsKey));
        // The value comes first and the name second. Blanks and capitals do not matter for true,
        // but the word yes does not count as it.
        reg.WriteString(" True ", "CalibrationOn");
        reg.WriteString("true", "DebugingTrace");
        reg.WriteString("yes", "ErrorTracing");
    }
    CPreferences prefs;
    prefs.Load();
    EXPECT_TRUE(g_settings.calibrationOn);
    EXPECT_TRUE(g_settings.debugTrace);
    EXPECT_FALSE(g_settings.errorTracing);
    EXPECT_FALSE(g_settings.simulator);
    EXPECT_FALSE(g_settings.debugFile);
    // Two switches are on, yet the user gets a single message.
    ASSERT_EQ(boxes->Count(), 1u);
    EXPECT_EQ(boxes->Last().text, "Debugging mode!");
    EXPECT_EQ(boxes->Last().flags, static_cast<unsigned>(MB_OK));
    // With the trace switch on, a load removes the old log so that the new trace starts afresh.
    EXPECT_FALSE(std::filesystem::exists(ProgramPath("Trace_ZEV.log")));
}

TEST_F(PreferencesTest, SimulatorAloneWarnsButKeepsTheTraceLog)
{
    WriteFile(ProgramPath("Trace_ZEV.log"), "old trace");
    {
        CRegistry reg;
        ASSERT_TRUE(reg.Create(HKEY_CURRENT_USER, g_technicalToolsKey));
        // This key feeds g_settings.simulator, despite its name.
        reg.WriteBool(true, "DebugingTools");
    }
    CPreferences prefs;
    prefs.Load();
    EXPECT_TRUE(g_settings.simulator);
    EXPECT_EQ(boxes->Count(), 1u);
    // The message alone does not mean the log is removed; that depends on the trace switch, which
    // is off here.
    EXPECT_TRUE(std::filesystem::exists(ProgramPath("Trace_ZEV.log")));
}

TEST_F(PreferencesTest, SaveWritesAllSwitchesOnlyWhenOneIsOn)
{
    {
        CRegistry reg;
        ASSERT_TRUE(reg.Create(HKEY_CURRENT_USER, g_technicalToolsKey));
        // Values that a save would never write, so any rewriting of the key shows up in the
        // comparison.
        reg.WriteString("TRUE", "CalibrationOn");
        reg.WriteString("junk", "ErrorTracing");
    }
    const std::string before = ReadFile(RegistryStorePath());
    CPreferences prefs;
    // No load came before, so the switches in memory are all off and the store must stay as it is,
    // even where it disagrees with them.
    prefs.Save();
    EXPECT_EQ(ReadFile(RegistryStorePath()), before);

    g_settings.debugFile = true;
    prefs.Save();
    // One switch being on is enough to write all five, and memory wins: the stored TRUE for
    // CalibrationOn turns into false.
    for (const char* name : {"CalibrationOn", "DebugingTools", "DebugingTrace", "ErrorTracing"}) {
        EXPECT_EQ(IniLookup(RegistryStorePath(), g_technicalToolsKey, name), "false") << name;
    }
    EXPECT_EQ(IniLookup(RegistryStorePath(), g_technicalToolsKey, "DebugingFile"), "true");
}

TEST_F(PreferencesTest, SaveCreatesTheSwitchKeyWhenMissing)
{
    // Neither the store nor the key has been set up, so Save has to create them itself.
    g_settings.errorTracing = true;
    CPreferences prefs;
    prefs.Save();
    EXPECT_EQ(ReadFile(RegistryStorePath()),
              "[Software\\Marvolentis\\ZEV\\TechnicalTools]\r\n"
              "CalibrationOn=false\r\nDebugingTools=false\r\nDebugingFile=false\r\n"
              "DebugingTrace=false\r\nErrorTracing=true\r\n");
}

TEST_F(PreferencesTest, SaveParametersWritesTheNineteenKeysThenTheSondeLinkValues)
{
    // The references to the parameters and sondes are taken under this lock, which stays held
    // through SaveParameters until the test ends.
    const BlocksLock lock;
    auto& p = theApp.Params(lock);
    p.pulleyDir = 1;
    p.cableType = 1;
    p.pulleysCircumference = 4000;
    p.pulsResolution = 2000;
    p.gammaMax = 5000;
    p.gammaIsAverage = 0;
    p.gammaFilter = 8;
    p.timeInterval = 500;
    p.depthInterval = 20;
    p.vScale = 50;
    // Selects the section the link values go to, here Sonde3.
    theApp.Sondes(lock).currentIndex = 3;
    theApp.session.printerName = "Office";
    p.traceLength = 2;
    g_settings.scopeMaximumLevel = 200;
    g_settings.scopeCursorLevel = 146;
    g_settings.scopeSpotType = 2;
    g_settings.manualEhtComp = 130;
    g_settings.maxStackingCount = 90;
    g_settings.autoTempOn = 0;
    p.upGain = 7;
    p.upBaudDivisor = 20;
    p.upholeDrive = 4;
    p.downholeDrive = 3;
    theApp.Sondes(lock).voltage = 95;
    // Values already stored for the sonde, which must outlast the save and stay ahead of the new
    // keys.
    WriteFile(ProgramPath("Ressources/OvZEV.tol"), "[Sonde3]\r\nSerialNumber=1234\r\nGammaOffset=15\r\n");

    CPreferences prefs;
    prefs.SaveParameters();
    // The file did not exist, so this is the plain write order. Some keys do not carry the name of
    // their field: traceLength is saved as ZEVModus and manualEhtComp as ManualEHTVoltageComp.
    EXPECT_EQ(
        ReadFile(ProgramPath("OvZEV.cfg")),
        Cfg("PulleyDir=yes\r\nCableType=1\r\nPulleysCircumference=4000\r\nPulsResolution=2000\r\n"
            "GammaMax=5000\r\nGammaIsAverage=no\r\nGammaFilter=8\r\nTimeInterval=500\r\nDepthInterval=20\r\n"
            "VScale=50\r\nSondeUsed=3\r\nPrinterUsed=Office\r\nZEVModus=2\r\nScopeMaximumLevel=200\r\n"
            "ScopeCursorLevel=146\r\nScopeSpotType=2\r\nManualEHTVoltageComp=130\r\nMaxStackingCount=90\r\n"
            "AutoTempOn=no\r\n"));
    // The five link values follow the existing keys. Here upholeDrive is stored as
    // UpholePulseWidth and downholeDrive as DownholeComDataDrv.
    EXPECT_EQ(ReadFile(ProgramPath("Ressources/OvZEV.tol")),
              "[Sonde3]\r\nSerialNumber=1234\r\nGammaOffset=15\r\nUpGain=7\r\nUpBaudDivisor=20\r\n"
              "UpholePulseWidth=4\r\nDownholeComDataDrv=3\r\nVoltage=95\r\n");
    // The object's own file is back where it was.
    EXPECT_EQ(prefs.GetFileName(), ProgramFolder() + ExecutableBaseName() + ".ini");
}

TEST_F(PreferencesTest, AutoTempOnOffInTheFileIsSavedAsYes)
{
    WriteFile(ProgramPath("OvZEV.cfg"), Cfg("FileName=x\r\nAutoTempOn=no\r\n"));
    CPreferences prefs;
    // Load sets the switch to 1 whatever the file says, so the save that follows replaces no with
    // yes. A save without a load keeps an off switch, as the test above shows.
    prefs.Load();
    prefs.SaveParameters();
    EXPECT_EQ(IniReadString(ProgramPath("OvZEV.cfg"), "uDrelLogger", "AutoTempOn", ""), "yes");
}

} // namespace
