/*
 * Puts one table of incomplete headers through three ways into a run: the LAS export dialog, the
 * SEG-2 menu command and Open. Cases builds most of the table by changing a line of a complete
 * header. ExpectEveryCaseRefused writes each run with its header, queues it in the file chooser
 * and calls the entry point it was given; a second callback then checks what that entry point must
 * leave untouched. The data files all come from the same EvenRun call, so the cases differ in name
 * and header alone.
 */
#include <filesystem>
#include <functional>

#include "ExportFlowSupport.h"
#include "MainWindowFixture.h"
#include "app/SharedBlocks.h"
#include "export/LasExportDlg.h"
#include "platform/FileChooserRecorder.h"
#include "platform/MessageBox.h"
#include "resources/LasExportIds.h"
#include "resources/Menus.h"

using namespace export_test;

// A header that does not say how its run was recorded is refused alike by
// the LAS export, the SEG-2 export and the replay, naming what it lacks.

namespace {

// `run` is the base name without extension; .qvd, .hed and .sg2 are added where a path is built.
// The message contains the header's file name, so it has to change together with `run`.
struct HeaderCase
{
    const char* run;
    std::string header;
    const char* message;
};

// A down run's header on a 10 cm step with `from` replaced by `to`.
std::string HeaderWith(const std::string& from, const std::string& to)
{
    std::string text = HeaderText(12, 10);
    const std::size_t at = text.find(from);
    // ASSERT cannot be used in a function that returns a value. If `from` is missing, this records
    // the failure and replace then throws std::out_of_range, so a case cannot pass with an
    // unchanged header.
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

std::vector<HeaderCase> Cases()
{
    // A value of blanks counts as none, and a step in [File1] does not stand in for one in
    // [WellInfo]. The empty header lacks all the keys and is reported for RecMode, so that key is
    // looked for first. The strings to cut must match the header text exactly, line end included.
    return {
        {"norecmode", HeaderWith("RecMode=12\r\n", ""),
         "Invalid Header File !!!\nnorecmode.hed: no value for \"RecMode\" in [General]."},
        {"nologmode", HeaderWith("LogMode=12\r\n", ""),
         "Invalid Header File !!!\nnologmode.hed: no value for \"LogMode\" in [WellInfo]."},
        {"nostep", HeaderWith("step=10\r\n", ""),
         "Invalid Header File !!!\nnostep.hed: no value for \"step\" in [WellInfo]."},
        {"blankstep", HeaderWith("step=10\r\n", "step=  \r\n"),
         "Invalid Header File !!!\nblankstep.hed: no value for \"step\" in [WellInfo]."},
        {"stepelsewhere", HeaderWith("step=10\r\n", "") + "[File1]\r\nstep=10\r\n",
         "Invalid Header File !!!\nstepelsewhere.hed: no value for \"step\" in [WellInfo]."},
        {"empty", "", "Invalid Header File !!!\nempty.hed: no value for \"RecMode\" in [General]."},
    };
}

class RunHeaderKeysTest : public MainWindowTest
{
protected:
    // Chooses each case's run and opens it with `open`: one box with the
    // case's message, then what `leftAsRefused` checks.
    void ExpectEveryCaseRefused(const std::function<void()>& open,
                                const std::function<void(const HeaderCase&)>& leftAsRefused)
    {
        for (const HeaderCase& c : Cases()) {
            SCOPED_TRACE(c.run);
            const std::string run = Path(std::string("Runs/") + c.run + ".qvd");
            // Five records 100 mm apart.
            WriteFile(run, EvenRun(100000, 100, 5));
            WriteFile(Path(std::string("Runs/") + c.run + ".hed"), c.header);
            choosers_.Choose(run);
            // The recorder keeps the boxes of earlier cases. If a case does not add exactly one,
            // the assertion ends the loop before Last() could be compared with an old message.
            const std::size_t before = boxes_->Count();
            open();
            ASSERT_EQ(boxes_->Count(), before + 1);
            EXPECT_EQ(boxes_->Last().text, c.message);
            leftAsRefused(c);
        }
    }

    // Should an export go on to its depth-range dialog, the test fails
    // instead of waiting there.
    RangeAnsweredWithAll answerRange_;
    FileChooserRecorder choosers_;
};

TEST_F(RunHeaderKeysTest, TheLasExportRefusesTheRun)
{
    CZEV_Dlg& window = OpenWindow();
    CLasExport dialog(LasExportHost{window.prefs, window.header, &window, nullptr});
    // Create builds the dialog without waiting in it, so the test can send it commands itself.
    ASSERT_TRUE(dialog.Create());
    // One dialog serves all cases, so Start must still be disabled after several refused choices
    // in a row.
    ExpectEveryCaseRefused([&] { dialog.OnCommand(LasExportId::SelectInput, 0); },
                           [&](const HeaderCase&) {
                               EXPECT_EQ(window.statusBar.GetText(0), "export file failled...");
                               EXPECT_FALSE(dialog.IsDlgItemEnabled(LasExportId::Start));
                           });
}

TEST_F(RunHeaderKeysTest, TheSeg2ExportRefusesTheRunAndWritesNothing)
{
    CZEV_Dlg& window = OpenWindow();
    ExpectEveryCaseRefused([&] { window.OnCommand(MenuId::ExportSeg2, 0); },
                           [&](const HeaderCase& c) {
                               EXPECT_EQ(window.statusBar.GetText(0), "export file failled...");
                               // Looks for the output file and not for its folder, whose presence
                               // would prove no export.
                               EXPECT_FALSE(
                                   std::filesystem::exists(Path(std::string("Runs/SEG2/") + c.run + ".sg2")));
                           });
}

TEST_F(RunHeaderKeysTest, TheReplayRefusesTheRun)
{
    CZEV_Dlg& window = OpenWindow();
    ExpectEveryCaseRefused([&] { window.OnCommand(MenuId::Open, 0); },
                           [](const HeaderCase&) {
                               // The flags are read after each case in the same window, so a
                               // replay begun by one of the headers would show at once.
                               EXPECT_FALSE(theApp.pStateFlags->replayMode);
                               EXPECT_FALSE(theApp.pStateFlags->playerMode);
                           });
}

} // namespace
