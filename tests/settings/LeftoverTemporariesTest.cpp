#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "PreferencesTestSupport.h"
#include "settings/WholeFileWriter.h"

// The temporaries of saves cut short are removed at the next start, from the
// folders the settings are written to, while no other instance runs.

namespace {

namespace fs = std::filesystem;

// Beyond the largest process id the kernel gives out: the process is gone.
const std::string kGone = "4194305";

class LeftoverTemporaries : public PreferencesTest
{
protected:
    void SetUp() override
    {
        PreferencesTest::SetUp();
        instanceName = "zev-leftovers-" + std::to_string(::getpid());
        theApp.instanceChecker.SetApplicationName(instanceName);
    }
    void TearDown() override
    {
        // Another name gives the claim back.
        theApp.instanceChecker.SetApplicationName("");
        PreferencesTest::TearDown();
    }

    // What the folder holds, by name relative to the program folder.
    std::set<std::string> Listing() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            names.insert(fs::relative(entry.path(), folder).string());
        }
        return names;
    }

    // A save of the configuration in a child killed just before its first
    // rename: its temporary stays in the program folder.
    std::string LeaveTemporaryOfACutSave() const
    {
        const pid_t child = ::fork();
        if (child == 0) {
            SetDiskFlushObserver([](const std::string&) { ::kill(::getpid(), SIGKILL); });
            g_settings.scopeCursorLevel = 99;
            CPreferences().SaveParameters();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status));
        const std::string prefix = ".OvZEV.cfg.tmp" + std::to_string(child) + "_";
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename().string().starts_with(prefix)) {
                return entry.path().filename().string();
            }
        }
        ADD_FAILURE() << "the cut save left no temporary";
        return prefix;
    }

    std::string instanceName;
};

// Names of the writer's temporaries in the folders the settings go to.
const char* const kLeftovers[] = {
    ".OvZEV.cfg.tmp4194305_0",
    ".OvZEV.dat.tmp4194305_17",
    ".zev4194305_2.tmp",
    "Ressources/.OvZEV.tol.tmp4194305_1",
    "registry/.registry.ini.tmp4194305_3",
};

// Files that look alike but are not the program's leftovers, or are not
// where it writes its settings, or belong to a process still running.
const std::vector<std::string> Foreign()
{
    const std::string running = std::to_string(::getppid());
    return {
        "OvZEV.cfg.tmp4194305_0",          // not hidden
        ".OvZEV.cfg.tmp4194305",           // no write number
        ".OvZEV.cfg.tmp4194305_",          // empty write number
        ".OvZEV.cfg.tmp4194305_0x",        // more after it
        ".OvZEV.cfg.tmp_0",                // no process
        ".tmp4194305_0",                   // no target
        ".OvZEV.cfg.bak4194305_0",         // another mark
        ".zev4194305_2.tmp~",              // more after it
        ".OvZEV.cfg.tmp" + running + "_0", // a process that still runs
        "data/.run3.hed.tmp4194305_0",     // a folder of runs, not of settings
    };
}

TEST_F(LeftoverTemporaries, AtStartOnlyTheWritersOwnAreRemovedFromTheSettingsFolders)
{
    const std::string cut = LeaveTemporaryOfACutSave();
    ASSERT_TRUE(fs::exists(Path(cut)));
    for (const char* name : kLeftovers) {
        WriteFile(Path(name), "left");
    }
    for (const std::string& name : Foreign()) {
        WriteFile(Path(name), "foreign");
    }
    // A folder of the same name is nothing a writer leaves.
    fs::create_directories(Path(".OvZEV.cfg.tmp4194305_9"));
    std::set<std::string> kept = Listing();
    kept.erase(cut);
    for (const char* name : kLeftovers) {
        kept.erase(name);
    }

    ASSERT_FALSE(theApp.instanceChecker.IsAnotherInstanceRunning());
    CPreferences prefs;
    prefs.Init();

    const std::set<std::string> found = Listing();
    EXPECT_FALSE(found.contains(cut));
    for (const char* name : kLeftovers) {
        EXPECT_FALSE(found.contains(name)) << name;
    }
    for (const std::string& name : kept) {
        EXPECT_TRUE(found.contains(name)) << name;
    }
    EXPECT_EQ(ReadFile(Path("OvZEV.cfg.tmp4194305_0")), "foreign");
}

TEST_F(LeftoverTemporaries, ASecondInstanceRemovesNothing)
{
    const std::string cut = LeaveTemporaryOfACutSave();
    for (const char* name : kLeftovers) {
        WriteFile(Path(name), "left");
    }
    CInstanceChecker running;
    running.SetApplicationName(instanceName);
    ASSERT_FALSE(running.IsAnotherInstanceRunning());
    ASSERT_TRUE(theApp.instanceChecker.IsAnotherInstanceRunning());

    CPreferences prefs;
    prefs.Init();

    EXPECT_TRUE(fs::exists(Path(cut)));
    for (const char* name : kLeftovers) {
        EXPECT_TRUE(fs::exists(Path(name))) << name;
    }
}

} // namespace
