/*
 * Compares the settings files left by an interrupted save with two reference states, the files
 * before the save and those after a complete run. A flow prepares the old files and the new
 * settings in the parent, and the old files are put back before each killed run. The child works
 * on a copy of the parent's memory, so what a save changes there does not reach the next run.
 * Files are judged one by one: after a kill one may be new while another is still old.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "PreferencesTestSupport.h"
#include "header/HeaderPatches.h"
#include "settings/WholeFileWriter.h"
#include "setup/SondeImport.h"
#include "setup/TechnicalToolsDlg.h"

// A save killed at any moment leaves every settings file with all its old
// values or all its new ones. Each save runs in a forked child that kills
// itself at its n-th flush to the disk (a temporary file just before its
// rename, or a folder just after one), for every n until the save ends
// before being killed; after each kill every file is read back.

namespace {

using Files = std::map<std::string, std::optional<std::string>>;

// The key lines of an INI text by "section/key", read with no help from the
// program's own reader.
std::map<std::string, std::string> KeyLines(const std::string& text)
{
    std::map<std::string, std::string> keys;
    std::string section;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end;
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty() && line.front() == '[') {
            section = line.substr(1, line.find(']') - 1);
        } else if (const auto equals = line.find('='); equals != std::string::npos) {
            // Splits at the first equals sign, so later ones stay in the value. A key that occurs
            // twice in a section keeps its last value.
            keys[section + "/" + line.substr(0, equals)] = line.substr(equals + 1);
        }
        start = end + 1;
    }
    return keys;
}

// Names the keys of `now` that hold the new value where others hold the old.
std::string Mix(const std::string& oldText, const std::string& newText, const std::string& now)
{
    const auto before = KeyLines(oldText), after = KeyLines(newText), found = KeyLines(now);
    std::string fromOld, fromNew;
    for (const auto& [key, value] : found) {
        const auto o = before.find(key), n = after.find(key);
        const bool isOld = o != before.end() && o->second == value;
        const bool isNew = n != after.end() && n->second == value;
        // A value that fits both texts, or neither, does not tell which save wrote it and is left
        // out. With GammaMax 3001 before and 3002 after, a found 3001 goes to the old list.
        if (isOld && !isNew) {
            fromOld += " " + key + "=" + value;
        } else if (isNew && !isOld) {
            fromNew += " " + key + "=" + value;
        }
    }
    return "old:" + fromOld + "\nnew:" + fromNew;
}

// prepare runs once in the parent, while save runs in a new child for each kill point. A save
// therefore takes its input from the files, the global settings or its own body, not from locals
// of prepare.
struct SaveFlow
{
    const char* name;
    // Writes the files as they were before the save and sets the settings in
    // memory to what the save writes.
    std::function<void(class SettingsSaveKill&)> prepare;
    std::function<void()> save;
};

void PrintTo(const SaveFlow& flow, std::ostream* out)
{
    *out << flow.name;
}

class SettingsSaveKill : public PreferencesTest, public ::testing::WithParamInterface<SaveFlow>
{
public:
    // Public, like the two using declarations, because the lambdas in kFlows call these from
    // outside the class.
    std::string Cfg() const { return ProgramPath("OvZEV.cfg"); }
    std::string Dat() const { return ProgramPath("OvZEV.dat"); }
    std::string Table() const { return ProgramPath("Ressources/OvZEV.tol"); }
    std::string Offsets() const { return ProgramPath("Ressources/OvZEV.off"); }
    std::string Header() const { return ProgramPath("run3.hed"); }
    using PreferencesTest::ProgramPath;
    using PreferencesTest::WriteFile;

protected:
    Files ReadAll() const
    {
        Files files;
        // A flow's files must be in this list, or neither the comparison nor PutBack covers them.
        // An absent file is kept as an empty optional, which differs from a file of no bytes.
        for (const std::string& path : {Cfg(), Dat(), Table(), Offsets(), Header(), RegistryStorePath()}) {
            files[path] = std::filesystem::exists(path) ? std::optional(ReadFile(path)) : std::nullopt;
        }
        return files;
    }
    void PutBack(const Files& files) const
    {
        for (const auto& [path, bytes] : files) {
            if (bytes) {
                WriteFile(path, *bytes);
            } else {
                // The file did not exist before the save, so one made by an earlier run has to go;
                // removing a missing file is no error.
                std::filesystem::remove(path);
            }
        }
    }
    // Runs the save in a child killed at its n-th flush; false when the save
    // ended first.
    static bool KilledAt(int n)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            int flushes = 0;
            // The observer is set in the child's copy of the program, so the parent keeps its own.
            // SIGKILL cannot be caught: no destructor or handler gets to tidy up before the files
            // are read.
            SetDiskFlushObserver([&flushes, n](const std::string&) {
                if (++flushes == n) {
                    ::kill(::getpid(), SIGKILL);
                }
            });
            // The child then leaves through _exit, which skips the exit handlers and stream
            // buffers it inherited from the test runner.
            GetParam().save();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
        return WIFSIGNALED(status);
    }
};

TEST_P(SettingsSaveKill, EveryFileHoldsAllItsOldOrAllItsNewValues)
{
    GetParam().prepare(*this);
    const Files before = ReadAll();
    // The count is 1 at the first flush and so does not match 0: this run goes to its end and
    // gives the new files.
    ASSERT_FALSE(KilledAt(0));
    const Files after = ReadAll();
    ASSERT_NE(before, after) << "the save changes nothing";

    int n = 1;
    for (; n < 400; ++n) {
        PutBack(before);
        const bool killed = KilledAt(n);
        const Files found = ReadAll();
        for (const auto& [path, bytes] : found) {
            const auto& oldBytes = before.at(path);
            const auto& newBytes = after.at(path);
            EXPECT_TRUE(bytes == oldBytes || bytes == newBytes)
                << path << " after a kill at flush " << n << " is a mix of\n"
                << Mix(oldBytes.value_or(""), newBytes.value_or(""), bytes.value_or(""));
        }
        // With n beyond the last flush the save was complete. A save with 3 flushes is killed for
        // n = 1, 2 and 3 and ends here at n = 4.
        if (!killed) {
            EXPECT_EQ(found, after);
            break;
        }
        if (HasFailure()) {
            break;
        }
    }
    EXPECT_LT(n, 400) << "the save never ended";
}

void UseRun(const std::string& folder, const std::string& run)
{
    UpdatePaths([&](PathSettings& paths) {
        paths.dataFileName = run + ".qvd";
        paths.headerPath = folder + run + ".hed";
        paths.dataPath = folder + run + ".qvd";
        paths.dataFolder = folder + run;
    });
}

void SetParameters(int step)
{
    // Steps 1 and 2 give different values to all that is set here except currentIndex, so a mixed
    // file can be told from both: pulleyDir goes from 1 to 0 and gammaMax from 3001 to 3002. The
    // slot stays 2 to keep both saves on the same sonde.
    UpdateParams([&](AcquisitionParams& p) {
        p.pulleyDir = step % 2;
        p.cableType = step;
        p.gammaMax = 3000 + step;
        p.timeInterval = 500 + step;
        p.depthInterval = 20 + step;
        p.upGain = 5 + step;
        p.upholeDrive = 2 + step;
    });
    UpdateSondes([&](SondeTable& sondes) {
        sondes.currentIndex = 2;
        sondes.voltage = 90 + step;
    });
    g_settings.scopeCursorLevel = 100 + step;
}

// The sonde table gets the link values of slot 2 as the saves write them.
const char* const kTable = "[Sonde2]\r\nSerialNumber=1234\r\nGammaOffset=15\r\n";

const SaveFlow kFlows[] = {
    {"NewLog",
     [](SettingsSaveKill& t) {
         g_settings.debugFile = true;
         UseRun(t.ProgramPath("data/"), "run2");
         CPreferences prefs;
         prefs.Save();
         g_settings.debugFile = false;
         g_settings.errorTracing = true;
         UseRun(t.ProgramPath("data/"), "run3");
         theApp.pWindowStates->mainWindow.left = 77;
     },
     [] { CPreferences().Save(); }},
    {"LoggerSetupOk",
     [](SettingsSaveKill& t) {
         t.WriteFile(t.Table(), kTable);
         SetParameters(1);
         CPreferences().SaveParameters();
         SetParameters(2);
     },
     [] { CPreferences().SaveParameters(); }},
    {"LasExportOptions",
     [](SettingsSaveKill&) {
         CPreferences().SaveLasExportOptions();
         for (int i = 0; i < kLasWindows; ++i) {
             g_settings.windStartCps[i] = 0.5 + i;
             g_settings.useWindCps[i] = 1;
         }
         g_settings.useTemp = 1;
     },
     [] { CPreferences().SaveLasExportOptions(); }},
    {"StartWithTheDemoRuleAndCorrectedZones",
     [](SettingsSaveKill& t) {
         // Load itself has to write here. The bounds are out of order: zone 1 has its minimum 1.4
         // above its maximum 1.3, and zone 2 starts at 1.2, below the end of zone 1.
         t.WriteFile(t.Cfg(), "[uDrelLogger]\r\nFileName=none\r\n[Spectrograph]\r\nBkgZ1_Min=1.4\r\n"
                              "BkgZ1_Max=1.3\r\nBkgZ2_Min=1.2\r\nBkgZ2_Max=2.6\r\nBkgZ3_Min=2.5\r\n");
     },
     [] { CPreferences().Load(); }},
    {"SondeImport",
     [](SettingsSaveKill& t) {
         t.WriteFile(t.Table(), std::string(kTable) + "SondeLength=150\r\nGammaCoef=0.8\r\n");
         // The old bytes are 0x10 and the imported ones 0x20, so a partly written table matches
         // neither state.
         t.WriteFile(t.Offsets(), std::string(2560, '\x10'));
     },
     [] {
         SondeRecord sonde;
         sonde.SerialNumber = 4321;
         sonde.SondeLength = 210;
         sonde.GammaCoef = 1.25;
         sonde.GammaOffset = 20;
         const std::vector<std::uint8_t> offsets(2560, 0x20);
         std::string failure;
         WriteSondeFiles(SondeFilesIn(ProgramFolder()), 2, ImportedSondeKeys(sonde), &offsets, &failure);
     }},
    {"TechnicalSwitches",
     [](SettingsSaveKill&) {
         g_settings.calibrationOn = true;
         WriteTechnicalSwitches();
         g_settings.calibrationOn = false;
         g_settings.simulator = true;
         g_settings.errorTracing = true;
     },
     [] { WriteTechnicalSwitches(); }},
    {"RunHeaderStartKeys",
     [](SettingsSaveKill& t) {
         t.WriteFile(t.Header(), "[General]\r\nScale=100\r\n[WellInfo]\r\nStartdepth=0\r\nStartTime=5\r\n"
                                 "step=10\r\n");
     },
     [] { PatchHeaderStartKeys(ProgramFolder() + "run3.hed", 12.5, 20); }},
    {"RunHeaderEndKeys",
     [](SettingsSaveKill& t) {
         t.WriteFile(t.Header(), "[General]\r\nScale=100\r\n[WellInfo]\r\nEndDepth=1000\r\nEndTime=5\r\n");
     },
     [] { PatchHeaderEndKeys(ProgramFolder() + "run3.hed", 12.5, 60000, 4); }},
};

INSTANTIATE_TEST_SUITE_P(Saves, SettingsSaveKill, ::testing::ValuesIn(kFlows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
