/*
 * Runs the SEG-2 export from the menu command to the finished file, with the main window, the
 * depth dialog and real files in a test folder. A test first lays out the run and queues the file
 * choice, then registers with WhenShown what to do in the depth dialog, and only then sends the
 * command, because the dialog is answered while that command is still running. Afterwards it reads
 * the trace count from the file and looks at the status bar and the recorded message boxes.
 */
#include <QKeyEvent>
#include <QProgressBar>
#include <filesystem>

#include "export/SetDepthPlayerDlg.h"
#include "mainwnd/ExportFlowSupport.h"
#include "mainwnd/MainWindowFixture.h"
#include "platform/FileChooserRecorder.h"
#include "platform/MessageBox.h"
#include "resources/Menus.h"
#include "resources/SetDepthPlayerIds.h"
#include "ui/RenderCheck.h"

using namespace export_test;
using namespace SetDepthPlayerId;

namespace {

// The count is a little-endian 16-bit value at offset 6. The bytes go through uint8_t first, as a
// negative char would spill ones into the high byte: 200 traces are C8 00 and must not become
// FFC8. A file that is too short makes at() throw.
std::uint16_t TraceCountOf(const std::string& seg2)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(seg2.at(6)) |
                                      static_cast<std::uint8_t>(seg2.at(7)) << 8);
}

class Seg2ExportFlowTest : public MainWindowTest
{
protected:
    // A down run of 50 records from 100.000 m every 10 cm.
    std::string MakeRun()
    {
        const std::string run = Path("Runs/well.qvd");
        WriteFile(run, EvenRun(100000, 100, 50));
        WriteFile(Path("Runs/well.hed"), HeaderText(12, 10));
        choosers_.Choose(run);
        return run;
    }
    // The export goes into a SEG2 folder beside the run and keeps the run's base name.
    std::string Output() const { return Path("Runs/SEG2/well.sg2"); }

    FileChooserRecorder choosers_;
};

TEST_F(Seg2ExportFlowTest, SetExportsTheChosenRangeWithProgressAndTheFinalStatus)
{
    CZEV_Dlg& window = OpenWindow();
    MakeRun();
    std::string infos;
    bool progressShown = false;
    // The bar is hidden again by the time the command returns, so its visibility has to be caught
    // while its value changes. Once seen, the flag stays set.
    QObject::connect(window.progress, &QProgressBar::valueChanged,
                     [&] { progressShown = progressShown || window.progress->isVisible(); });
    WhenShown<CPSetDepthPlayer>([&](CPSetDepthPlayer& range) {
        infos = range.GetDlgItemText(Infos);
        // The traces are written half a step above their records.
        EXPECT_EQ(range.GetDlgItemText(StartDepth), "99.950");
        EXPECT_EQ(range.GetDlgItemText(EndDepth), "104.850");
        // The traces lie at 99.95, 100.05 and so on, so 101 to 102 m takes those from 101.05 to
        // 101.95, which are 10.
        range.SetDlgItemText(StartDepth, "101");
        range.SetDlgItemText(EndDepth, "102");
        range.OnCommand(Set, 0);
    });
    window.OnCommand(MenuId::ExportSeg2, 0);

    EXPECT_EQ(choosers_.Last().request.filter, "Zevoran (*.qvd)|*.qvd||");
    EXPECT_EQ(infos, "Logging Depth : 99.950m to 104.850m");
    EXPECT_EQ(boxes_->Count(), 0u) << boxes_->Last().text;
    const std::string seg2 = ReadFile(Output());
    // Ends the test on a missing or stunted file before its trace count is read.
    ASSERT_GE(seg2.size(), 240u);
    EXPECT_EQ(TraceCountOf(seg2), 10);
    // The operator learns where the file went.
    EXPECT_EQ(window.statusBar.GetText(0), "File exported in SEG-2 format... " + Output());
    SaveRender(window.grab().toImage(), "seg2_exported_status");
    EXPECT_TRUE(progressShown);
    // The status bar has to be back in view once the bar is gone, or the final text could not be
    // seen.
    EXPECT_FALSE(window.progress->isVisible());
    EXPECT_TRUE(window.statusBar.isVisible());
}

TEST_F(Seg2ExportFlowTest, AllExportsTheWholeRun)
{
    CZEV_Dlg& window = OpenWindow();
    MakeRun();
    WhenShown<CPSetDepthPlayer>([](CPSetDepthPlayer& range) { range.OnCommand(All, 0); });
    window.OnCommand(MenuId::ExportSeg2, 0);
    EXPECT_EQ(TraceCountOf(ReadFile(Output())), 50);
}

TEST_F(Seg2ExportFlowTest, EscapeAndTheCloseBoxCancelTheExport)
{
    CZEV_Dlg& window = OpenWindow();
    // Both ways out run in the same window, so the second pass also shows that a cancelled export
    // does not block the next one.
    for (bool escape : {true, false}) {
        // Each pass opens the file chooser again and needs a choice of its own.
        MakeRun();
        WhenShown<CPSetDepthPlayer>([escape](CPSetDepthPlayer& range) {
            if (escape) {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(&range, &key);
            } else {
                range.close();
            }
        });
        window.OnCommand(MenuId::ExportSeg2, 0);
        EXPECT_FALSE(std::filesystem::exists(Output())) << (escape ? "escape" : "close");
        EXPECT_NE(window.statusBar.GetText(0), "File exported in SEG-2 format...");
    }
}

TEST_F(Seg2ExportFlowTest, ARangeInTheWrongOrderIsAnsweredAndTheDialogStaysOpen)
{
    CZEV_Dlg& window = OpenWindow();
    MakeRun();
    bool stayedOpen = false;
    WhenShown<CPSetDepthPlayer>([&](CPSetDepthPlayer& range) {
        range.SetDlgItemText(StartDepth, "103");
        range.SetDlgItemText(EndDepth, "101");
        // Set answers the reversed range at once and puts the whole run back into both fields,
        // which is why the checks sit inside this callback.
        range.OnCommand(Set, 0);
        stayedOpen = range.isVisible();
        EXPECT_EQ(range.GetDlgItemText(StartDepth), "99.950");
        EXPECT_EQ(range.GetDlgItemText(EndDepth), "104.850");
        SaveRender(range.grab().toImage(), "seg2_depth_range_dialog");
        // Ends the dialog that Set left open, so that the menu command can finish.
        range.OnCommand(All, 0);
    });
    window.OnCommand(MenuId::ExportSeg2, 0);
    EXPECT_TRUE(stayedOpen);
    // The first box is read by index below, so there has to be one.
    ASSERT_GE(boxes_->Count(), 1u);
    EXPECT_EQ(boxes_->Boxes()[0].text, "the Beginning is after end depth !!!");
}

TEST_F(Seg2ExportFlowTest, ARunWithoutItsHeaderIsRefusedBeforeAnyFileIsTouched)
{
    CZEV_Dlg& window = OpenWindow();
    WriteFile(Path("Runs/lonely.qvd"), EvenRun(100000, 100, 5));
    // A known text in place of an earlier export shows whether the refused run was stopped before
    // its output was opened.
    WriteFile(Path("Runs/SEG2/lonely.sg2"), "earlier export");
    choosers_.Choose(Path("Runs/lonely.qvd"));
    window.OnCommand(MenuId::ExportSeg2, 0);
    EXPECT_EQ(boxes_->Last().text, "I not find header file : lonely.hed !!!");
    EXPECT_EQ(ReadFile(Path("Runs/SEG2/lonely.sg2")), "earlier export");
}

TEST_F(Seg2ExportFlowTest, ADamagedRecordEndsTheExportWithAWarning)
{
    CZEV_Dlg& window = OpenWindow();
    std::string bytes = EvenRun(100000, 100, 6);
    // The six records are equally long, so half the size is the start of the fourth; 40 bytes
    // further on lies behind its 28-byte head.
    bytes[bytes.size() / 2 + 40] ^= 0x5A; // inside the fourth record's block
    WriteFile(Path("Runs/well.qvd"), bytes);
    WriteFile(Path("Runs/well.hed"), HeaderText(12, 10));
    choosers_.Choose(Path("Runs/well.qvd"));
    WhenShown<CPSetDepthPlayer>([](CPSetDepthPlayer& range) { range.OnCommand(All, 0); });
    window.OnCommand(MenuId::ExportSeg2, 0);
    // The three records ahead of the damaged one are still exported, and the count in the file
    // states those 3, not the 6 of the run. The message counts records from 1.
    EXPECT_EQ(TraceCountOf(ReadFile(Output())), 3);
    EXPECT_EQ(boxes_->Last().text, "Record 4 of the run has a wrong checksum: the export ends before it.");
    EXPECT_EQ(window.statusBar.GetText(0), "File exported in SEG-2 format... " + Output());
}

} // namespace
