/*
 * Puts OvZEV.dat into the program folder in different states, runs Init or Save and compares the
 * window placements in memory and the bytes on disk. Init reads the file into theApp.pWindowStates
 * when settings are first loaded, and Save writes that block back. The fixture clears the loaded
 * flag before a test, which is what makes the first Init load at all.
 */
#include "PreferencesTestSupport.h"

namespace {

using WindowStateFileTest = PreferencesTest;

std::string Bytes(const WindowStates& states)
{
    const auto bytes = EncodeWindowStates(states);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

WindowStates SampleStates()
{
    WindowStates s;
    s.writtenByProgram = 1;
    // The eighth number is the left edge, the tenth the right and the eleventh the bottom. The
    // edges differ across all four windows, so a placement restored to the wrong window shows.
    s.mainWindow = {44, 0, 1, 0, 0, 0, 0, 20, 30, 820, 630};
    s.depthMagnifier = {44, 0, 1, 0, 0, 0, 0, 5, 6, 105, 206};
    s.scopeWindow = {44, 0, 1, 0, 0, 0, 0, 7, 8, 507, 408};
    s.setupWindow = {44, 0, 1, 0, 0, 0, 0, 9, 10, 309, 210};
    return s;
}

TEST_F(WindowStateFileTest, AWholeFileRestoresEveryPlacementWithoutAReset)
{
    WriteFile(ProgramPath("OvZEV.dat"), Bytes(SampleStates()));
    CPreferences prefs;
    prefs.Init();
    EXPECT_EQ(theApp.pWindowStates->mainWindow.right, 820);
    EXPECT_EQ(theApp.pWindowStates->setupWindow.bottom, 210);
    // No reset: the paths are the configuration's, not the home folder.
    EXPECT_EQ(SnapshotPaths().tempDir, std::filesystem::temp_directory_path().string());
    EXPECT_EQ(ReadFile(ProgramPath("OvZEV.dat")), Bytes(SampleStates()));
}

TEST_F(WindowStateFileTest, AShortFileRestoresOnlyWhatItsBytesCover)
{
    // 100 bytes: the saved byte, 16 bytes and the main placement, then 39
    // bytes of the magnifier's placement.
    WriteFile(ProgramPath("OvZEV.dat"), Bytes(SampleStates()).substr(0, 100));
    // Marks fields beyond the end of the file; they must keep these values and not be zeroed.
    theApp.pWindowStates->depthMagnifier.bottom = 999;
    theApp.pWindowStates->scopeWindow.right = 555;
    CPreferences prefs;
    prefs.Init();
    EXPECT_EQ(theApp.pWindowStates->mainWindow.left, 20);
    EXPECT_EQ(theApp.pWindowStates->depthMagnifier.right, 105); // bytes 93..96
    EXPECT_EQ(theApp.pWindowStates->depthMagnifier.bottom, 999);
    EXPECT_EQ(theApp.pWindowStates->scopeWindow.right, 555);
    // Init does not fill up or rewrite a short file.
    EXPECT_EQ(ReadFile(ProgramPath("OvZEV.dat")).size(), 100u);
}

TEST_F(WindowStateFileTest, AnUnreadableFileGetsTheDefaults)
{
    std::filesystem::create_directory(ProgramPath("OvZEV.dat")); // opens, but does not read as a file
    CPreferences prefs;
    prefs.Init();
    // The defaults come with a reset that also sends the paths to the home folder.
    EXPECT_EQ(theApp.pWindowStates->mainWindow.right, 700);
    EXPECT_EQ(SnapshotPaths().headerPath, homeFolder);
}

TEST_F(WindowStateFileTest, SaveReplacesTheFileWholeWithTheSavedByteSet)
{
    // Longer than the encoded block, so bytes left from the old file would show.
    WriteFile(ProgramPath("OvZEV.dat"), std::string(300, 'x'));
    WindowStates states = SampleStates();
    states.writtenByProgram = 0;
    *theApp.pWindowStates = states;
    CPreferences prefs;
    prefs.Save();
    states.writtenByProgram = 1;
    EXPECT_EQ(ReadFile(ProgramPath("OvZEV.dat")), Bytes(states));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) {
        ++entries;
    }
    EXPECT_EQ(entries, 2); // OvZEV.dat and OvZEV.cfg, no temporary left
}

TEST_F(WindowStateFileTest, InitOnceLoadedKeepsThePaths)
{
    CPreferences prefs;
    prefs.Init();
    UpdatePaths([&](PathSettings& paths) { paths.dataPath = "/data/run1.qvd"; });
    theApp.pWindowStates->mainWindow.right = 1234;
    // The emptied file shows whether the second Init writes. It runs on a new object, but the
    // loaded flag lies in theApp, so the data path, the window and this file stay as they are.
    WriteFile(ProgramPath("OvZEV.cfg"), "");
    CPreferences again;
    again.Init();
    EXPECT_EQ(SnapshotPaths().dataPath, "/data/run1.qvd");
    EXPECT_EQ(SnapshotPaths().programFolder, ProgramFolder());
    EXPECT_EQ(theApp.pWindowStates->mainWindow.right, 1234);
    EXPECT_EQ(ReadFile(ProgramPath("OvZEV.cfg")), "");
}

} // namespace
