/*
 * Opens recorded runs for replay and leaves the program through the main window, then checks what
 * the user sees and what lands on disk. A run is a one-record data file with a text header beside
 * it; the tests write both under Runs, queue the path in the file chooser recorder, send the Open
 * command and read back the message boxes, status bar, state flags and configuration. The exit
 * tests set the link state by hand and call ConfirmExit directly. Flags and link belong to the
 * global theApp, so a test that powers the sonde switches it off again at its end.
 */
#include <filesystem>

#include "MainWindowFixture.h"
#include "platform/FileChooserRecorder.h"
#include "platform/MessageBox.h"
#include "resources/Menus.h"
#include "stream/DataRecord.h"
#include "support/ConditionWait.h"
#include "support/RunHeaderFixture.h"

namespace {

// A header with the two sections a run needs; step and scale as given.
std::string HeaderText(int step, int scale)
{
    // The start depth equals the depth of the one record that OneRecord makes, 12500 mm. Step and
    // scale are not checked here, so the refusal cases can pass 0 or -5.
    return RunHeaderFixture{.scale = scale, .step = std::to_string(step), .startDepthMm = 12500}.Text();
}

// One record at 12.5 m with a 512-byte spectrum block.
std::string OneRecord()
{
    DataRecord record;
    record.depthMm = 12500;
    record.spectrumCode = 1;
    std::vector<std::uint8_t> block(512, 0);
    // Low byte first: 0x03E8 is 3 * 256 + 232 = 1000.
    block[0] = 0xE8; // 1000 ms
    block[1] = 0x03;
    std::vector<std::uint8_t> out(2048);
    const std::size_t length = EncodeDataRecord(record, block, {}, out);
    // The buffer is larger than the record, so it is cut to the encoded length; otherwise zeros
    // would follow the record in the file.
    return std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(length));
}

class RunFlowsTest : public MainWindowTest
{
protected:
    // Writes the data file, and the header only when it has a name, so an empty headerFile gives a
    // run without one. The two names are independent of each other. Returns the full path, ready
    // for the file chooser.
    std::string MakeRun(const std::string& runFile, const std::string& headerFile,
                        const std::string& headerText)
    {
        const std::string run = Path("Runs/" + runFile);
        WriteFile(run, OneRecord());
        if (!headerFile.empty()) {
            WriteFile(Path("Runs/" + headerFile), headerText);
        }
        return run;
    }
    // Reads the file anew on each call, so it shows what has been saved so far.
    std::string ConfigText() { return ReadFile(Path("OvZEV.cfg")); }

    FileChooserRecorder choosers_;
};

TEST_F(RunFlowsTest, OpeningARunWithItsHeaderLoadsItForReplay)
{
    CZEV_Dlg& window = OpenWindow();
    const std::string run = MakeRun("well.qvd", "well.hed", HeaderText(10, 100));
    // The answer has to be queued before the command, which asks for the file while it runs.
    choosers_.Choose(run);
    window.OnCommand(MenuId::Open, 0);

    ASSERT_EQ(choosers_.Choosers().size(), 1u);
    EXPECT_EQ(choosers_.Choosers()[0].request.filter, "Zevoran (*.qvd)|*.qvd||");
    // The streamed text is evaluated only when the check fails, so Last() is not called here while
    // there is no box.
    EXPECT_EQ(boxes_->Count(), 0u) << boxes_->Last().text;
    EXPECT_EQ(window.statusBar.GetText(0), "Data file : well.qvd");
    EXPECT_TRUE(theApp.pStateFlags->replayMode);
    EXPECT_EQ(SnapshotPaths().headerPath, Path("Runs/well.hed"));
    EXPECT_NE(ConfigText().find("DataFile=" + run), std::string::npos);
    EXPECT_EQ(SnapshotWellHeader().Startdepth, 12500);
    // The first record is shown, at its depth less the gamma offset.
    ASSERT_TRUE(WaitFor([&] { return window.Shown().replayed == 1; }));
    // 12.5 - 1.8 = 10.7 m; the tolerance just covers floating-point rounding.
    EXPECT_NEAR(window.Shown().lastDepth, 12.5 - 1.8, 1e-9);
}

TEST_F(RunFlowsTest, ARunNamedInCapitalsFindsItsHeader)
{
    CZEV_Dlg& window = OpenWindow();
    choosers_.Choose(MakeRun("WELL2.QVD", "WELL2.HED", HeaderText(10, 100)));
    window.OnCommand(MenuId::Open, 0);
    EXPECT_EQ(boxes_->Count(), 0u) << boxes_->Last().text;
    // The status text keeps the capitals of the base name but shows the extension in lower case,
    // while the header path below keeps the capitals of the file on disk.
    EXPECT_EQ(window.statusBar.GetText(0), "Data file : WELL2.qvd");
    EXPECT_EQ(SnapshotPaths().headerPath, Path("Runs/WELL2.HED"));
}

TEST_F(RunFlowsTest, RunsThatCannotPlayAreRefusedWithTheirMessage)
{
    struct Case
    {
        const char* run;
        const char* header;
        std::string headerText;
        bool runExists;
        const char* message;
    };
    // The .las case has its header on disk and is still told that it was not found: it differs
    // from a playable run in its extension. The broken header has a step but no [General] section,
    // so the key missing there is the one named. Step 0 and scale -5 are both present as values
    // and fail the range check instead.
    const Case cases[] = {
        {"lone.qvd", "", "", true, "I not find header file : lone.hed !!!"},
        {"other.las", "other.hed", HeaderText(10, 100), true, "I not find header file : other.hed !!!"},
        {"gone.qvd", "", "", false, "Data file not present."},
        {"broken.qvd", "broken.hed", "[WellInfo]\r\nstep=10\r\n", true,
         "Invalid Header File !!!\nbroken.hed: no value for \"RecMode\" in [General]."},
        {"nostep.qvd", "nostep.hed", HeaderText(0, 100), true,
         "Invalid Header File !!!\nnostep.hed: step and scale must be above 0."},
        {"noscale.qvd", "noscale.hed", HeaderText(10, -5), true,
         "Invalid Header File !!!\nnoscale.hed: step and scale must be above 0."},
    };
    CZEV_Dlg& window = OpenWindow();
    const std::string configBefore = ConfigText();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.run);
        const std::string run =
            c.runExists ? MakeRun(c.run, c.header, c.headerText) : Path(std::string("Runs/") + c.run);
        choosers_.Choose(run);
        // Boxes add up over the cases, so the new one is counted against the number before.
        // Without that assertion Last() could show the message of the case before.
        const std::size_t boxesBefore = boxes_->Count();
        window.OnCommand(MenuId::Open, 0);
        ASSERT_EQ(boxes_->Count(), boxesBefore + 1);
        EXPECT_EQ(boxes_->Last().text, c.message);
        EXPECT_FALSE(theApp.pStateFlags->replayMode);
        EXPECT_EQ(window.statusBar.GetText(0), "");
    }
    // Only runs whose header is whole reach the configuration.
    EXPECT_EQ(ConfigText().find("lone.qvd"), std::string::npos);
    EXPECT_EQ(ConfigText().find("broken.qvd"), std::string::npos);
    (void)configBefore;
}

TEST_F(RunFlowsTest, OpenIsRefusedWhileTheSondeIsPowered)
{
    CZEV_Dlg& window = OpenWindow();
    theApp.link.sondePowered = true;
    // Both player flags are set first so that the refusal can be seen to clear them.
    theApp.pStateFlags->playerRunning = true;
    theApp.pStateFlags->playerMode = true;
    window.OnCommand(MenuId::Open, 0);
    EXPECT_EQ(boxes_->Last().text, "Sonde must be switched Off before entering in Replay Mode.");
    // The icon of a message box lies in bits 4 to 7; the mask keeps the button bits out of the
    // comparison.
    EXPECT_EQ(boxes_->Last().flags & 0xF0u, static_cast<unsigned>(MB_ICONSTOP));
    // The refusal comes before the file chooser is opened, so no answer is queued in this test.
    EXPECT_TRUE(choosers_.Choosers().empty());
    EXPECT_FALSE(theApp.pStateFlags->playerRunning);
    EXPECT_FALSE(theApp.pStateFlags->playerMode);
    theApp.link.sondePowered = false;
}

TEST_F(RunFlowsTest, ExitAsksNothingWhileNoDepthOrSpectrumFramesArrive)
{
    // Link states 0 and 16 let the program close without a question; 32, in the next test, brings
    // one up.
    for (int linkState : {0, 16}) {
        CZEV_Dlg& window = OpenWindow();
        theApp.link.linkState = linkState;
        EXPECT_TRUE(window.ConfirmExit()) << linkState;
        EXPECT_EQ(boxes_->Count(), 0u) << boxes_->Last().text;
    }
    EXPECT_EQ(std::filesystem::file_size(Path("OvZEV.dat")), 193u);
    EXPECT_NE(ConfigText().find("[uDrelLogger]"), std::string::npos);
}

TEST_F(RunFlowsTest, ExitWhileFramesArriveAsksWithNoAsTheDefault)
{
    CZEV_Dlg& window = OpenWindow();
    theApp.link.linkState = 32;
    // Queued ahead, because ConfirmExit shows the question and takes the answer within the same
    // call.
    boxes_->Answer(IDNO);
    EXPECT_FALSE(window.ConfirmExit());
    ASSERT_EQ(boxes_->Count(), 1u);
    EXPECT_EQ(boxes_->Last().text,
              "The sonde is probably powered on. Do you want to close the application ?");
    // All flags are compared, not just the icon: MB_DEFBUTTON2 is what makes No the button that
    // Enter presses.
    EXPECT_EQ(boxes_->Last().flags, static_cast<unsigned>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    EXPECT_FALSE(theApp.link.exitRequested);
    // After No the window must go on working, so its status timer still runs; after Yes, further
    // down, it is stopped.
    EXPECT_TRUE(window.IsTimerActive(CZEV_Dlg::kStatusTimer));

    // Removed so that the file found below can only have been written by the confirmed exit.
    std::filesystem::remove(Path("OvZEV.dat"));
    boxes_->Answer(IDYES);
    EXPECT_TRUE(window.ConfirmExit());
    EXPECT_TRUE(theApp.link.exitRequested);
    EXPECT_EQ(std::filesystem::file_size(Path("OvZEV.dat")), 193u);
    EXPECT_FALSE(window.IsTimerActive(CZEV_Dlg::kStatusTimer));
}

TEST_F(RunFlowsTest, ExitIsRefusedWhileTheSondeIsPowered)
{
    CZEV_Dlg& window = OpenWindow();
    // With the sonde powered the exit is refused outright with a stop box; no answer could let it
    // through, unlike the question asked for link state 32.
    theApp.link.linkState = 64;
    theApp.link.sondePowered = true;
    EXPECT_FALSE(window.ConfirmExit());
    EXPECT_EQ(boxes_->Last().text, "Sonde must be switched off before leaving program.");
    EXPECT_EQ(boxes_->Last().flags & 0xF0u, static_cast<unsigned>(MB_ICONSTOP));
    // theApp outlives the test body and ConfirmExit refuses while this flag is set, so it is
    // cleared again.
    theApp.link.sondePowered = false;
}

} // namespace
