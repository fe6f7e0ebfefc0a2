/*
 * Takes runs with unusual names through new log, replay, LAS export, SEG-2 export and header
 * loading, and compares the resulting paths and files with names built from the same bytes. The
 * helpers queue the path in the file chooser and set up the answers to modal dialogs before they
 * send a command, because the command does not return until those dialogs are closed. The recorder
 * boxes_ is shared: ExpectNoBox puts in a fresh one after a step, so a later count covers just
 * what came since.
 */
#include <cstring>
#include <filesystem>

#include "ExportFlowSupport.h"
#include "MainWindowFixture.h"
#include "NewLogDriver.h"
#include "app/RunFiles.h"
#include "export/LasExportDlg.h"
#include "export/LasTexts.h"
#include "export/SetDepthPlayerDlg.h"
#include "platform/FileChooserRecorder.h"
#include "resources/LasExportIds.h"
#include "resources/Menus.h"
#include "resources/SetDepthPlayerIds.h"

using namespace export_test;

// A run keeps the name the operator gave it, byte for byte, in every flow:
// names in another code page than the desktop's, and names as long as the
// file system takes.

namespace {

namespace fs = std::filesystem;

// The label is plain ASCII and stands for the name in traces and in the company text, as the name
// itself may hold bytes that do not print.
struct RunName
{
    const char* label;
    std::string name;
};

// `length` bytes of file name, extension included.
std::string NameOfLength(std::size_t length, const std::string& extension)
{
    // `length` must not be less than the extension, or the unsigned subtraction wraps. For 255 and
    // ".qvd" this gives 251 letters and 4 bytes of extension.
    return std::string(length - extension.size(), 'n') + extension;
}

class RunNamesTest : public MainWindowTest
{
protected:
    // A down run of 50 records every 10 cm with its header beside it.
    void WriteRun(const std::string& run)
    {
        WriteFile(run, EvenRun(100000, 100, 50));
        WriteFile(HeaderPathForRun(run), HeaderText(12, 10));
    }

    // "New log" for `run`, its mode and header dialogs answered.
    void NewLog(CZEV_Dlg& window, const std::string& run)
    {
        choosers_.Choose(run);
        // The driver has to exist before the command, which blocks in the mode and header dialogs
        // until they are answered.
        ModalDriver driver(RecordingModeId::UpMode, "Named company");
        window.OnCommand(MenuId::NewLog, 0);
        EXPECT_TRUE(driver.headerAnswered);
    }

    // The LAS export of the whole run with its speed; gives the output's
    // path once the completion is the one message shown.
    std::string ExportLas(CZEV_Dlg& window, const std::string& run)
    {
        CLasExport dialog(LasExportHost{window.prefs, window.header, &window, nullptr});
        EXPECT_TRUE(dialog.Create());
        choosers_.Choose(run);
        dialog.OnCommand(LasExportId::SelectInput, 0);
        dialog.CheckDlgButton(LasExportId::LogSpeed, 1);
        dialog.OnCommand(LasExportId::Start, 0);
        const std::string output = dialog.OutputPath();
        // Expects an empty recorder on entry. Only a lone completion message naming this output is
        // cleared away; any other box stays for the caller's ExpectNoBox to report.
        if (boxes_->Count() == 1 && boxes_->Last().text == kLasCompletedText + output) {
            boxes_ = std::make_unique<MessageBoxRecorder>();
        }
        return output;
    }

    // The SEG-2 export of the whole run; gives the output's path.
    std::string ExportSeg2(CZEV_Dlg& window, const std::string& run)
    {
        choosers_.Choose(run);
        // Set up before the command, which opens the depth-range dialog and waits there.
        WhenShown<CPSetDepthPlayer>(
            [](CPSetDepthPlayer& range) { range.OnCommand(SetDepthPlayerId::All, 0); });
        window.OnCommand(MenuId::ExportSeg2, 0);
        const RunFileNames names = SplitRunPath(run);
        // The path is worked out from the run's name and not asked of the export, so a file
        // written elsewhere or not at all shows when the caller reads it.
        return names.folder + "SEG2/" + names.runName + ".sg2";
    }

    // Reports the text of each box as a failure of its own, then starts a fresh recorder so that
    // the next step is not blamed for the same box.
    void ExpectNoBox()
    {
        for (const RecordedMessageBox& box : boxes_->Boxes()) {
            ADD_FAILURE() << box.text;
        }
        boxes_ = std::make_unique<MessageBoxRecorder>();
    }

    FileChooserRecorder choosers_;
};

TEST_F(RunNamesTest, ARunNamedInAnyBytesIsRecordedReplayedExportedAndLoaded)
{
    // The letter u with two dots is the bytes C3 BC in UTF-8 but the single byte FC in
    // Windows-1252, which is not valid UTF-8 and would not survive a conversion through it. A hex
    // escape runs on over following hex digits; it ends here because "l" and "-" are none.
    const RunName names[] = {
        {"ASCII", "well"},
        {"spaces", "my well 3"},
        {"UTF-8", "M\xc3\xbcller-\xc3\xa4"},
        {"Windows-1252", "M\xfcller-\xe4-\xf6"},
    };
    CZEV_Dlg& window = OpenWindow();
    for (const RunName& name : names) {
        SCOPED_TRACE(name.label);
        // The folder carries the name too.
        const std::string folder = Path("Runs/" + name.name + "/");
        fs::create_directories(folder);
        // The suffix keeps the newly recorded run apart from the one written further down, so
        // neither overwrites the other's header.
        const std::string recorded = folder + name.name + "-new.qvd";
        NewLog(window, recorded);
        ExpectNoBox();
        EXPECT_EQ(SnapshotPaths().dataPath, recorded);
        EXPECT_NE(ReadFile(HeaderPathForRun(recorded)).find("Company=Named company"), std::string::npos);

        const std::string run = folder + name.name + ".qvd";
        WriteRun(run);
        choosers_.Choose(run);
        window.OnCommand(MenuId::Open, 0);
        ExpectNoBox();
        EXPECT_TRUE(theApp.pStateFlags->replayMode);
        EXPECT_EQ(SnapshotPaths().headerPath, HeaderPathForRun(run));

        const std::string las = ExportLas(window, run);
        ExpectNoBox();
        // The LAS folder is not made by the test; the export has to create it inside the oddly
        // named folder.
        EXPECT_EQ(las, folder + "LAS/" + name.name + ".las");
        // "~A" opens the data section of a LAS file, so the export got beyond the heading
        // sections.
        EXPECT_NE(ReadFile(las).find("~A"), std::string::npos);

        const std::string seg2 = ExportSeg2(window, run);
        ExpectNoBox();
        EXPECT_GE(ReadFile(seg2).size(), 240u);

        WriteFile(folder + name.name + "-old.hed",
                  "[WellInfo]\r\nCompany=Loaded " + std::string(name.label) + "\r\n");
        // The header dialog is built and loaded directly, without the menu, to cover its own file
        // chooser.
        CHeaderDlg header;
        ASSERT_TRUE(header.Create());
        choosers_.Choose(folder + name.name + "-old.hed");
        header.OnLoad();
        ExpectNoBox();
        EXPECT_EQ(SnapshotWellHeader().Company, "Loaded " + std::string(name.label));
    }
}

TEST_F(RunNamesTest, NamesAsLongAsTheFileSystemTakesAreRecordedAndExported)
{
    CZEV_Dlg& window = OpenWindow();
    fs::create_directories(Path("Runs"));
    // 255 bytes is the usual limit for one file name. At that length a temporary named by adding
    // to the target's name no longer fits, and at 245 it fits only with up to 10 bytes more. The
    // extensions .hed, .las and .sg2 are as long as .qvd, so those files reach the same length.
    for (const std::size_t length : {200u, 245u, 255u}) {
        SCOPED_TRACE(length);
        const std::string recorded = Path("Runs/" + NameOfLength(length, "-new.qvd"));
        NewLog(window, recorded);
        ExpectNoBox();
        EXPECT_NE(ReadFile(HeaderPathForRun(recorded)).find("Company=Named company"), std::string::npos);

        const std::string run = Path("Runs/" + NameOfLength(length, ".qvd"));
        WriteRun(run);
        const std::string las = ExportLas(window, run);
        ExpectNoBox();
        EXPECT_NE(ReadFile(las).find("~A"), std::string::npos);
        EXPECT_GE(ReadFile(ExportSeg2(window, run)).size(), 240u);
        ExpectNoBox();
    }
    // Nothing is left behind but the runs, their headers and the exports.
    for (const auto& entry : fs::recursive_directory_iterator(Path("Runs"))) {
        // The walk also enters the export folders, so a temporary left there is found as well.
        const std::string file = entry.path().filename().string();
        EXPECT_TRUE(entry.is_directory() || file.ends_with(".qvd") || file.ends_with(".hed") ||
                    file.ends_with(".las") || file.ends_with(".sg2"))
            << file;
    }
}

TEST_F(RunNamesTest, AFolderInTheHeadersPlaceIsNamedWithTheSystemsReason)
{
    CZEV_Dlg& window = OpenWindow();
    const std::string run = Path("Runs/blocked.qvd");
    // A folder with something in it can be neither opened for writing nor replaced by renaming a
    // file over it.
    fs::create_directories(Path("Runs/blocked.hed/inside"));
    NewLog(window, run);
    ASSERT_EQ(boxes_->Count(), 1u);
    // The reason is taken from strerror at run time, so the test follows the wording of the C
    // library in use.
    EXPECT_EQ(boxes_->Last().text,
              "Trouble writing file.\n" + Path("Runs/blocked.hed") + "\n" + std::strerror(EISDIR));
    EXPECT_FALSE(theApp.pStateFlags->logPrepared);
}

} // namespace
