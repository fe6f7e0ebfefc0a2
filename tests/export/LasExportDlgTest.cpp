/*
 * Drives the LAS export dialog as an operator would and checks what it shows, stores and writes.
 * The fixture opens the main window, builds the dialog on that window's preferences and header,
 * and answers file choosers and message boxes from recorders, so a test sets its answers before
 * sending the command that asks for them. Results are read back from the control texts, the global
 * settings, the configuration file and the exported LAS file. Most tests open the dialog first and
 * then load a run written into the test's own folder.
 */
#include <QAbstractSlider>
#include <QProgressBar>
#include <filesystem>

#include "export/LasExportDlg.h"
#include "mainwnd/ExportFlowSupport.h"
#include "mainwnd/MainWindowFixture.h"
#include "platform/Controls.h"
#include "platform/FileChooserRecorder.h"
#include "platform/MessageBox.h"
#include "resources/LasExportIds.h"
#include "resources/Menus.h"
#include "settings/SettingsGlobals.h"
#include "support/ConditionWait.h"
#include "support/RunHeaderFixture.h"
#include "ui/RenderCheck.h"

using namespace LasExportId;
using namespace export_test;

namespace {

// The dialog with its focus-loss handler in reach, as leaving a field calls it.
class TestLasExport : public CLasExport
{
public:
    using CLasExport::CLasExport;
    void Leave(int id) { OnControlNotify(id, EN_KILLFOCUS); }
    // The text goes in before the focus-loss notification, so the handler finds the new entry in
    // the field when it checks it.
    void Type(int id, const std::string& text)
    {
        SetDlgItemText(id, text);
        Leave(id);
    }
};

// Members are destroyed in reverse order, so the dialog goes before the chooser recorder, and both
// go before the main window fixture they were built on.
class LasExportDlgTest : public MainWindowTest
{
protected:
    // Has to run before LoadDownRun, which uses dialog_ unchecked. Create is tested with EXPECT
    // because an ASSERT macro cannot be used in a function that returns a value.
    TestLasExport& OpenDialog()
    {
        CZEV_Dlg& window = OpenWindow();
        dialog_ =
            std::make_unique<TestLasExport>(LasExportHost{window.prefs, window.header, &window, nullptr});
        EXPECT_TRUE(dialog_->Create());
        dialog_->show();
        return *dialog_;
    }
    // A down run from 10.00 m to 12.00 m every 10 cm, chosen and loaded.
    std::string LoadDownRun(int step = 10)
    {
        const std::string run = Path("Runs/down.qvd");
        // 21 records 100 mm apart run from 10000 to 10000 + 20 * 100 = 12000 mm. The step argument
        // goes into the header alone and is in centimetres, so the default of 10 agrees with the
        // records.
        WriteFile(run, EvenRun(10000, 100, 21));
        WriteFile(Path("Runs/down.hed"), HeaderText(12, step));
        // The answer is queued first, because the command below opens the chooser and loads the
        // run before it returns.
        choosers_.Choose(run);
        dialog_->OnCommand(SelectInput, 0);
        return run;
    }
    // Reads the file again on every call, so a check after an action sees what that action saved.
    std::string Config() { return ReadFile(Path("OvZEV.cfg")); }

    FileChooserRecorder choosers_;
    std::unique_ptr<TestLasExport> dialog_;
};

TEST_F(LasExportDlgTest, BeforeARunOnlyTheChoosersAndCloseAreUsable)
{
    TestLasExport& dialog = OpenDialog();
    for (int id : {SelectInput, SelectOutput, Close}) {
        EXPECT_TRUE(dialog.IsDlgItemEnabled(id)) << id;
    }
    // One window stands for the rest here: its box, lower edit and spin are checked as a sample.
    for (int id : {ReverseDepth, FromDepth, ToDepth, Start, LogSpeed, NaturalGamma, Temp, kWindows[0].box,
                   kWindows[0].startEdit, kWindows[0].startSpin}) {
        EXPECT_FALSE(dialog.IsDlgItemEnabled(id)) << id;
    }
    // The bounds are filled in although their fields are disabled: they come from the settings and
    // not from a run.
    EXPECT_EQ(dialog.GetDlgItemText(kWindows[0].startEdit), "0.06");
    EXPECT_EQ(dialog.GetDlgItemText(kWindows[0].endEdit), "3.00");
}

TEST_F(LasExportDlgTest, LoadingARunFillsTheRangeAndTicksTheStoredChoices)
{
    TestLasExport& dialog = OpenDialog();
    // The choices are set after the dialog opens and before the run is loaded, since it is the
    // load that ticks the boxes from them. Index 2 is the third window.
    g_settings.useWindCps = {0, 0, 1, 0, 0, 0};
    g_settings.useSpeed = 1;
    LoadDownRun();
    ASSERT_EQ(boxes_->Count(), 0u) << boxes_->Last().text;
    const RecordedFileChooser chooser = choosers_.Last();
    EXPECT_TRUE(chooser.request.open);
    EXPECT_EQ(chooser.request.filter, "Zevoran File (*.qvd)|*.qvd||");
    EXPECT_EQ(dialog.GetDlgItemText(InputName), "down.qvd");
    EXPECT_EQ(dialog.GetDlgItemText(OutputName), "down.las");
    // The output defaults to the run's name with the .las extension in a LAS folder beside the
    // run, and loading has already created that folder.
    EXPECT_EQ(dialog.OutputPath(), Path("Runs/LAS/down.las"));
    EXPECT_TRUE(std::filesystem::is_directory(Path("Runs/LAS")));
    // The records' counts belong half a step above them: the lines lie
    // from 9.95 to 11.95 m.
    EXPECT_EQ(dialog.GetDlgItemText(FromDepth), "9.95");
    EXPECT_EQ(dialog.GetDlgItemText(ToDepth), "11.95");
    // The interval is shown in millimetres, so the header's step of 10 cm reads 100.
    EXPECT_EQ(dialog.GetDlgItemText(Interval), "100");
    EXPECT_EQ(dialog.IsDlgButtonChecked(LogSpeed), 1);
    EXPECT_EQ(dialog.IsDlgButtonChecked(NaturalGamma), 0);
    EXPECT_EQ(dialog.IsDlgButtonChecked(kWindows[2].box), 1);
    // A window's fields follow its box: the ticked third window is open for entry, the unticked
    // first one is not, though a run is loaded.
    EXPECT_TRUE(dialog.IsDlgItemEnabled(kWindows[2].startEdit));
    EXPECT_TRUE(dialog.IsDlgItemEnabled(kWindows[2].endSpin));
    EXPECT_FALSE(dialog.IsDlgItemEnabled(kWindows[0].startEdit));
    EXPECT_TRUE(dialog.IsDlgItemEnabled(Start));
}

TEST_F(LasExportDlgTest, WindowBoundsAreClampedWhenLeftAndSaved)
{
    TestLasExport& dialog = OpenDialog();
    // The upper bound is lowered to 1 first so that the push can be seen. The lower bound typed as
    // 5 is held to 2.99, and the upper one has to move from 1.00 to 3.00 to stay above it.
    dialog.Type(kWindows[0].endEdit, "1");
    dialog.Type(kWindows[0].startEdit, "5");
    EXPECT_EQ(dialog.GetDlgItemText(kWindows[0].startEdit), "2.99");
    EXPECT_EQ(dialog.GetDlgItemText(kWindows[0].endEdit), "3.00");
    // The same push in the other direction: the upper bound typed as 0.01 is held to 0.07 and
    // takes the lower one down from 1.00 to 0.06.
    dialog.Type(kWindows[1].startEdit, "1");
    dialog.Type(kWindows[1].endEdit, "0.01");
    EXPECT_EQ(dialog.GetDlgItemText(kWindows[1].endEdit), "0.07");
    EXPECT_EQ(dialog.GetDlgItemText(kWindows[1].startEdit), "0.06");
    // Keys in the configuration file count windows from 1, so kWindows[0] is saved under CPS1 and
    // kWindows[1] under CPS2.
    EXPECT_NE(Config().find("WindStartCPS1=2.99"), std::string::npos) << Config();
    EXPECT_NE(Config().find("WindEndCPS2=0.07"), std::string::npos);

    // Text that is no number changes nothing: after the message the field goes back to the stored
    // bound, still 0.06 for this window.
    dialog.Type(kWindows[2].startEdit, "abc");
    EXPECT_EQ(boxes_->Last().text, "Please enter a number.");
    EXPECT_EQ(dialog.GetDlgItemText(kWindows[2].startEdit), "0.06");
}

TEST_F(LasExportDlgTest, SpinArrowsStepTheFieldAndTheReleaseStoresIt)
{
    TestLasExport& dialog = OpenDialog();
    // 2.99 is the highest a lower bound can go, so the arrow up leaves it there, and the two
    // arrows down give 2.98 and then 2.97.
    dialog.Type(kWindows[0].startEdit, "2.99");
    const int spin = kWindows[0].startSpin;
    dialog.OnVScroll(SB_LINEUP, spin, spin);
    EXPECT_EQ(dialog.GetDlgItemText(kWindows[0].startEdit), "2.99");
    dialog.OnVScroll(SB_LINEDOWN, spin, spin);
    dialog.OnVScroll(SB_LINEDOWN, spin, spin);
    EXPECT_EQ(dialog.GetDlgItemText(kWindows[0].startEdit), "2.97");
    EXPECT_DOUBLE_EQ(g_settings.windStartCps[0], 2.99); // the arrows alone store nothing
    // The end of the scroll, sent when the arrow is released, is what moves the shown value into
    // the settings and the configuration file.
    dialog.OnVScroll(SB_ENDSCROLL, spin, spin);
    EXPECT_NEAR(g_settings.windStartCps[0], 2.97, 1e-9);
    EXPECT_NE(Config().find("WindStartCPS1=2.97"), std::string::npos);

    const int upperSpin = kWindows[5].endSpin;
    // 0.07 is the lowest an upper bound can go, one hundredth above the lower bound's limit of
    // 0.06, so the arrow down has no effect.
    dialog.Type(kWindows[5].endEdit, "0.07");
    dialog.OnVScroll(SB_LINEDOWN, upperSpin, upperSpin);
    EXPECT_EQ(dialog.GetDlgItemText(kWindows[5].endEdit), "0.07");
}

TEST_F(LasExportDlgTest, TheRealSpinArrowsReachTheirField)
{
    TestLasExport& dialog = OpenDialog();
    // Goes through the Qt slider itself instead of calling OnVScroll, so it also covers the
    // connection from the control to the handler.
    auto* spin = qobject_cast<QAbstractSlider*>(dialog.GetDlgItem(kWindows[1].endSpin));
    ASSERT_NE(spin, nullptr);
    // The slider's add action steps the field down, from 3.00 to 2.99, and its subtract action
    // steps it up. Of the two subtract steps below, the first returns to 3.00 and the second is
    // held there.
    spin->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(dialog.GetDlgItemText(kWindows[1].endEdit), "2.99");
    spin->triggerAction(QAbstractSlider::SliderSingleStepSub);
    spin->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(dialog.GetDlgItemText(kWindows[1].endEdit), "3.00");
}

TEST_F(LasExportDlgTest, DepthEntriesOutsideTheRunAreCorrectedWithTheRunsSpan)
{
    TestLasExport& dialog = OpenDialog();
    LoadDownRun();
    dialog.Type(FromDepth, "9");
    EXPECT_EQ(dialog.GetDlgItemText(FromDepth), "9.95");
    EXPECT_EQ(boxes_->Last().text, "Bad entry value (begining 9.95 ending 11.95) \n");
    EXPECT_EQ(boxes_->Last().flags & MB_ICONSTOP, static_cast<unsigned>(MB_ICONSTOP));
    // With To at 10.50, a From of 11 is inside the run but past To, so it is set one step of 0.10
    // before it, at 10.40.
    dialog.Type(ToDepth, "10.5");
    dialog.Type(FromDepth, "11");
    EXPECT_EQ(dialog.GetDlgItemText(FromDepth), "10.40");
    // The count is taken after the corrections above, so an unchanged count shows that an entry
    // within bounds raises no message.
    const std::size_t boxes = boxes_->Count();
    dialog.Type(FromDepth, "10.2");
    EXPECT_EQ(dialog.GetDlgItemText(FromDepth), "10.20");
    EXPECT_EQ(boxes_->Count(), boxes);
}

// From and To take every depth a curve was measured at, and the bounds
// message names that span: a down run from 2.20 to 14.10 m whose sonde has
// its gamma point 1.80 m above its depth point has its gammas at 0.35 to
// 12.25 m and its speeds at 2.15 to 14.05 m; an up run from 13.00 to 10.00 m
// with a 50 cm offset has its speeds at 13.05 to 10.05 m and its gammas at
// 12.55 to 9.55 m.
TEST_F(LasExportDlgTest, FromAndToTakeEveryDepthACurveWasMeasuredAt)
{
    TestLasExport& dialog = OpenDialog();
    // Both runs are loaded into the same dialog, so the second load must replace the range left by
    // the first.
    const auto load = [&](const std::string& name, int recMode, std::int32_t firstMm, std::int32_t stepMm,
                          int count, int offsetCm) {
        WriteFile(Path("Runs/" + name + ".qvd"), EvenRun(firstMm, stepMm, count));
        WriteFile(Path("Runs/" + name + ".hed"),
                  RunHeaderFixture{.recMode = recMode, .offsetGamma = offsetCm, .logMode = recMode}.Text());
        choosers_.Choose(Path("Runs/" + name + ".qvd"));
        dialog.OnCommand(SelectInput, 0);
    };
    // 120 records reach 2200 + 119 * 100 = 14100 mm. The span starts with the first gamma, 2200 -
    // 50 - 1800 = 350 mm, and ends with the last speed, 14100 - 50 = 14050 mm.
    load("down", 12, 2200, 100, 120, 180);
    EXPECT_EQ(dialog.GetDlgItemText(FromDepth), "0.35");
    EXPECT_EQ(dialog.GetDlgItemText(ToDepth), "14.05");
    const std::size_t boxes = boxes_->Count();
    // 0.40 lies above the first speed at 2.15 m and is still accepted, because gammas were
    // measured there.
    dialog.Type(FromDepth, "0.40");
    EXPECT_EQ(dialog.GetDlgItemText(FromDepth), "0.40");
    EXPECT_EQ(boxes_->Count(), boxes) << boxes_->Last().text;
    dialog.Type(FromDepth, "0.30");
    EXPECT_EQ(dialog.GetDlgItemText(FromDepth), "0.35");
    EXPECT_EQ(boxes_->Last().text, "Bad entry value (begining 0.35 ending 14.05) \n");

    // In an up run From is the greater depth. The last gamma gives To: 10000 + 50 - 500 = 9550 mm.
    load("up", 11, 13000, -100, 31, 50);
    EXPECT_EQ(dialog.GetDlgItemText(FromDepth), "13.05");
    EXPECT_EQ(dialog.GetDlgItemText(ToDepth), "9.55");
    dialog.Type(ToDepth, "9");
    EXPECT_EQ(dialog.GetDlgItemText(ToDepth), "9.55");
    EXPECT_EQ(boxes_->Last().text, "Bad entry value (begining 13.05 ending 9.55) \n");
    // An entry with more decimals than shown is taken as shown.
    dialog.Type(ToDepth, "9.6049");
    EXPECT_EQ(dialog.GetDlgItemText(ToDepth), "9.60");
}

// A header value of a LAS file's text: " STRT.M        9.95 : ...".
std::string LasHeaderValue(const std::string& text, const std::string& mnemonic)
{
    // The blank in front and the ".M" behind tie the match to a header line that gives its value
    // in metres.
    const std::size_t at = text.find(" " + mnemonic + ".M");
    if (at == std::string::npos) {
        // An absent mnemonic gives an empty string, which then fails the caller's comparison with
        // the expected value.
        return {};
    }
    const std::size_t end = text.find(':', at);
    // The 3 counts the leading blank, the dot and the M. For STRT the value therefore starts 7
    // characters after the match and runs up to the colon.
    std::string value = text.substr(at + 3 + mnemonic.size(), end - at - 3 - mnemonic.size());
    value.erase(0, value.find_first_not_of(' '));
    // For a value of blanks alone, the line above has already emptied the string; find_last_not_of
    // then returns npos, npos + 1 wraps to 0, and erasing from 0 is harmless.
    value.erase(value.find_last_not_of(' ') + 1);
    return value;
}

// For a whole run the dialog shows the depths of the file's first and last
// lines and the spacing the file states, whatever curves are ticked. Worked
// out by hand: a down run from 10.00 to 12.00 m every 10 cm has its speeds
// half a step above each record, 9.95 to 11.95 m, and its gammas the offset
// above that; an up run from 13.00 to 10.00 m has its speeds at 13.05 to
// 10.05 m. A gamma offset of 25 cm puts the gammas 5 cm between the speeds:
// with both ticked the lines are not evenly spaced and the file says STEP 0.
TEST_F(LasExportDlgTest, AWholeRunsRangeAndIntervalAreTheFilesStartStopAndStep)
{
    TestLasExport& dialog = OpenDialog();
    // The texts from and to are compared with the dialog's fields and with the file's STRT and
    // STOP. The spacing needs two texts, as the dialog shows millimetres and the file metres.
    struct Case
    {
        const char* name;
        int recMode;
        std::int32_t firstMm;
        std::int32_t stepMm;
        int count;
        int offsetCm;
        bool speed;
        bool gamma;
        const char* from;
        const char* to;
        const char* interval;
        const char* step;
    };
    // With an offset of 30 cm the gammas, 9.65 to 11.65, fall on the same 10 cm grid as the
    // speeds, 9.95 to 11.95, so ticking both keeps the interval at 100. With 25 cm they start at
    // 9.70, between two grid lines, and the interval becomes 0. Up runs carry a negative interval.
    const Case cases[] = {
        {"down_both_off_grid", 12, 10000, 100, 21, 25, true, true, "9.70", "11.95", "0", "0.00"},
        {"down_gamma_off_grid", 12, 10000, 100, 21, 25, false, true, "9.70", "11.70", "100", "0.10"},
        {"down_speed_off_grid", 12, 10000, 100, 21, 25, true, false, "9.95", "11.95", "100", "0.10"},
        {"down_gamma_on_grid", 12, 10000, 100, 21, 30, false, true, "9.65", "11.65", "100", "0.10"},
        {"down_both_on_grid", 12, 10000, 100, 21, 30, true, true, "9.65", "11.95", "100", "0.10"},
        {"up_gamma_off_grid", 11, 13000, -100, 31, 25, false, true, "12.80", "9.80", "-100", "-0.10"},
        {"up_speed_off_grid", 11, 13000, -100, 31, 25, true, false, "13.05", "10.05", "-100", "-0.10"},
        {"up_both_off_grid", 11, 13000, -100, 31, 25, true, true, "13.05", "9.80", "0", "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string run = Path(std::string("Runs/") + c.name + ".qvd");
        WriteFile(run, EvenRun(c.firstMm, c.stepMm, c.count));
        WriteFile(
            Path(std::string("Runs/") + c.name + ".hed"),
            RunHeaderFixture{.recMode = c.recMode, .offsetGamma = c.offsetCm, .logMode = c.recMode}.Text());
        choosers_.Choose(run);
        dialog.OnCommand(SelectInput, 0);
        // Both boxes are set in every case, as the dialog is shared and a box could still hold an
        // earlier choice. The command after the tick stands for the click and makes the dialog
        // work out its range again.
        for (const auto& [id, ticked] : {std::pair{LogSpeed, c.speed}, std::pair{NaturalGamma, c.gamma}}) {
            dialog.CheckDlgButton(id, ticked ? 1 : 0);
            dialog.OnCommand(id, 0);
        }
        EXPECT_EQ(dialog.GetDlgItemText(FromDepth), c.from);
        EXPECT_EQ(dialog.GetDlgItemText(ToDepth), c.to);
        EXPECT_EQ(dialog.GetDlgItemText(Interval), c.interval);
        dialog.OnCommand(Start, 0);
        // An ASSERT, because the header checks below would read a missing or stale file if the
        // export had not completed.
        ASSERT_EQ(dialog.LastResult().status, LasExportStatus::Completed) << dialog.LastResult().message;
        const std::string written = ReadFile(dialog.OutputPath());
        EXPECT_EQ(LasHeaderValue(written, "STRT"), c.from);
        EXPECT_EQ(LasHeaderValue(written, "STOP"), c.to);
        EXPECT_EQ(LasHeaderValue(written, "STEP"), c.step);
    }
    // A depth typed inside the run stays when a curve is ticked or unticked;
    // an end of the whole run moves with the curves.
    dialog.Type(FromDepth, "12.50");
    dialog.CheckDlgButton(LogSpeed, 0);
    dialog.OnCommand(LogSpeed, 0);
    EXPECT_EQ(dialog.GetDlgItemText(FromDepth), "12.50");
    EXPECT_EQ(dialog.GetDlgItemText(ToDepth), "9.80");
    EXPECT_EQ(dialog.GetDlgItemText(Interval), "-100");
}

TEST_F(LasExportDlgTest, EnterChecksTheFocusedFieldAndLeavesTheDialogOpen)
{
    TestLasExport& dialog = OpenDialog();
    LoadDownRun();
    dialog.activateWindow();
    dialog.SetDlgItemText(ToDepth, "13");
    dialog.GotoDlgCtrl(ToDepth);
    // Focus may arrive through the event loop, so the test waits for it. Sent earlier, IDOK could
    // find another field focused and leave the 13 unchecked.
    ASSERT_TRUE(WaitFor([&] { return dialog.GetFocusId() == ToDepth; }));
    // IDOK is the command the Enter key sends in a dialog. Here it must check the entry, 13
    // against the run's end of 11.95, and not close the dialog.
    dialog.OnCommand(IDOK, 0);
    EXPECT_EQ(dialog.GetDlgItemText(ToDepth), "11.95");
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(LasExportDlgTest, UntickingAWindowDisablesItsFieldsAndSavesTheChoice)
{
    TestLasExport& dialog = OpenDialog();
    // All windows are stored as ticked before the load, so the third one starts enabled and the
    // change below comes from the untick alone.
    g_settings.useWindCps.fill(1);
    LoadDownRun();
    dialog.CheckDlgButton(kWindows[2].box, 0);
    dialog.OnCommand(kWindows[2].box, 0);
    for (int id : {kWindows[2].startEdit, kWindows[2].startSpin, kWindows[2].endEdit, kWindows[2].endSpin}) {
        EXPECT_FALSE(dialog.IsDlgItemEnabled(id)) << id;
    }
    // The choice is saved by the click itself, with no export or closing of the dialog needed.
    EXPECT_NE(Config().find("UseWindCPS3=no"), std::string::npos) << Config();
    dialog.CheckDlgButton(kWindows[2].box, 1);
    dialog.OnCommand(kWindows[2].box, 0);
    EXPECT_TRUE(dialog.IsDlgItemEnabled(kWindows[2].endEdit));
    EXPECT_NE(Config().find("UseWindCPS3=yes"), std::string::npos);
}

TEST_F(LasExportDlgTest, AFailedLoadResetsTheControlsButKeepsTheStoredChoices)
{
    TestLasExport& dialog = OpenDialog();
    g_settings.useWindCps.fill(1);
    LoadDownRun();
    dialog.OnCommand(kWindows[0].box, 0); // saves the options as they stand
    const std::string run = Path("Runs/bad.qvd");
    // The records are sound and the header is present, so the step of 0 is the one reason for the
    // refusal.
    WriteFile(run, EvenRun(10000, 100, 3));
    WriteFile(Path("Runs/bad.hed"), HeaderText(12, 0)); // a step of 0 cannot be exported
    choosers_.Choose(run);
    dialog.OnCommand(SelectInput, 0);
    EXPECT_EQ(boxes_->Last().text, "Invalid file log !!!");
    for (int id : {Start, FromDepth, LogSpeed, kWindows[0].box, kWindows[0].startEdit}) {
        EXPECT_FALSE(dialog.IsDlgItemEnabled(id)) << id;
    }
    // The box is cleared on screen while the setting and the saved file keep the choice, so the
    // next run that loads can tick it again.
    EXPECT_EQ(dialog.IsDlgButtonChecked(kWindows[0].box), 0);
    EXPECT_EQ(g_settings.useWindCps[0], 1);
    EXPECT_EQ(Config().find("UseWindCPS1=no"), std::string::npos) << Config();
}

TEST_F(LasExportDlgTest, RunsWithoutTheirHeaderOrMissingAreRefused)
{
    TestLasExport& dialog = OpenDialog();
    WriteFile(Path("Runs/lonely.qvd"), EvenRun(10000, 100, 3));
    choosers_.Choose(Path("Runs/lonely.qvd"));
    dialog.OnCommand(SelectInput, 0);
    EXPECT_EQ(boxes_->Last().text, "I not find header file : lonely.hed !!!");
    // This run has neither data nor header, and the message names the data file: that check comes
    // first.
    choosers_.Choose(Path("Runs/gone.qvd"));
    dialog.OnCommand(SelectInput, 0);
    EXPECT_EQ(boxes_->Last().text, "Data file not present.");
    WriteFile(Path("Runs/nohead.qvd"), EvenRun(10000, 100, 3));
    // A header that exists but cannot be read is reported with its file name and the value that
    // was missed, here RecMode.
    WriteFile(Path("Runs/nohead.hed"), "no sections here\r\n");
    choosers_.Choose(Path("Runs/nohead.qvd"));
    dialog.OnCommand(SelectInput, 0);
    EXPECT_EQ(boxes_->Last().text,
              "Invalid Header File !!!\nnohead.hed: no value for \"RecMode\" in [General].");
    EXPECT_EQ(window_->statusBar.GetText(0), "export file failled...");
    EXPECT_FALSE(dialog.IsDlgItemEnabled(Start));
}

TEST_F(LasExportDlgTest, TheOutputChooserNamesANewFileAndCancelLeavesNone)
{
    TestLasExport& dialog = OpenDialog();
    LoadDownRun();
    const std::string fresh = Path("Out/fresh.las");
    // The chosen file goes to a folder of its own, to show that the chooser's path replaces the
    // proposed one in the run's LAS folder.
    std::filesystem::create_directories(Path("Out"));
    choosers_.Choose(fresh);
    dialog.OnCommand(SelectOutput, 0);
    const FileChooserRequest request = choosers_.Last().request;
    EXPECT_FALSE(request.open);
    // Without this flag the chooser accepts a name that does not exist yet, which a new output
    // file needs.
    EXPECT_EQ(request.flags & OFN_FILEMUSTEXIST, 0u);
    EXPECT_EQ(request.filter, "Log ASCII Standard(*.las)|*.las||");
    EXPECT_EQ(request.defaultExtension, ".las");
    EXPECT_EQ(dialog.GetDlgItemText(OutputName), "fresh.las");
    EXPECT_TRUE(dialog.IsDlgItemEnabled(Start));

    // No curve is ticked yet: the export is refused with a message, and the same command works
    // once a curve has been chosen.
    dialog.OnCommand(Start, 0);
    EXPECT_EQ(boxes_->Last().text, "You must at least choose a channel !!!");
    dialog.CheckDlgButton(LogSpeed, 1);
    dialog.OnCommand(Start, 0);
    EXPECT_EQ(boxes_->Last().text, "Migration to LAS file completed.\n\n " + fresh);
    EXPECT_TRUE(std::filesystem::exists(fresh));

    // Cancelling drops the name chosen before instead of keeping it, and without an output name
    // Start is disabled.
    choosers_.Cancel();
    dialog.OnCommand(SelectOutput, 0);
    EXPECT_EQ(dialog.GetDlgItemText(OutputName), "*** N/A ***");
    EXPECT_FALSE(dialog.IsDlgItemEnabled(Start));
}

TEST_F(LasExportDlgTest, AGapAsksOnceAndAnExistingFileIsOnlyReplacedWhenAsked)
{
    TestLasExport& dialog = OpenDialog();
    const std::string run = Path("Runs/gap.qvd");
    // The first five records end at 10.40 m and the next is at 11.00 m. Half a step back, that
    // leaves the lines from 10.45 to 10.85 m without a measurement.
    WriteFile(run, EvenRun(10000, 100, 5) + Record(11000, 9) + Record(11100, 9));
    WriteFile(Path("Runs/gap.hed"), HeaderText(12, 10));
    choosers_.Choose(run);
    dialog.OnCommand(SelectInput, 0);
    dialog.CheckDlgButton(NaturalGamma, 1);
    // The question asks whether to stop, so No carries on with the export.
    boxes_->Answer(IDNO);
    dialog.OnCommand(Start, 0);
    const std::vector<RecordedMessageBox> boxes = boxes_->Boxes();
    // Two boxes are the gap question and the completion message: five missing lines in a row ask a
    // single time.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text,
              "File corrupted !!!,\ndo you want stop the migration and use actual ripped file ?");
    EXPECT_EQ(boxes[0].flags & MB_YESNO, static_cast<unsigned>(MB_YESNO));
    EXPECT_EQ(dialog.LastResult().status, LasExportStatus::Completed);
    const std::string written = ReadFile(dialog.OutputPath());
    // The last line of the gap holds the LAS null value -999.25, and the next line carries the
    // count of the record at 11.00 m.
    EXPECT_NE(written.find("    10.85   -999.25\r\n    10.95     50.00"), std::string::npos) << written;

    boxes_->Answer(IDNO);
    dialog.OnCommand(Start, 0);
    // Boxes 0 and 1 belong to the first export, so index 2 is the first box of this one: the
    // question about replacing comes before the data is gone through again.
    EXPECT_EQ(boxes_->Boxes()[2].text, "Same file name exist, do you want replace this ?");
    EXPECT_EQ(boxes_->Last().text, "Migration to LAS file aborted. ");
    // Declining must leave the earlier file as it was, byte for byte.
    EXPECT_EQ(ReadFile(dialog.OutputPath()), written);
}

// The demo run the build makes.
std::string DemoRunPath()
{
    return ZEV_DEMO_RUN;
}

TEST_F(LasExportDlgTest, TheDemoRunExportsFromTheMainWindowsCommand)
{
    ASSERT_TRUE(std::filesystem::exists(DemoRunPath())) << DemoRunPath();
    std::filesystem::create_directories(Path("Demo"));
    // Works on a copy, since the export creates its LAS folder beside the run and would otherwise
    // write into the build's own folder.
    for (const char* ext : {".qvd", ".hed"}) {
        std::filesystem::copy_file(std::filesystem::path(DemoRunPath()).replace_extension(ext),
                                   Path(std::string("Demo/demo_zev") + ext));
    }
    CZEV_Dlg& window = OpenWindow();
    choosers_.Choose(Path("Demo/demo_zev.qvd"));
    bool progressShown = false;
    std::string rendered;
    // Registered before the command is sent, because the command opens the dialog itself and the
    // steps here have to run while it is open. Closing it at the end lets the command return.
    WhenShown<CLasExport>([&](CLasExport& dialog) {
        dialog.OnCommand(SelectInput, 0);
        dialog.CheckDlgButton(LogSpeed, 1);
        dialog.CheckDlgButton(NaturalGamma, 1);
        dialog.CheckDlgButton(kWindows[0].box, 1);
        dialog.OnCommand(kWindows[0].box, 0);
        rendered = SaveRender(dialog.grab().toImage(), "las_export_dialog").toStdString();
        // The bar is visible just while the export runs inside the Start command, so its
        // visibility is noted at each change of value; afterwards it is hidden again.
        QObject::connect(window.progress, &QProgressBar::valueChanged,
                         [&] { progressShown = progressShown || window.progress->isVisible(); });
        dialog.OnCommand(Start, 0);
        dialog.OnCommand(Close, 0);
    });
    window.OnCommand(MenuId::ExportLas, 0);

    ASSERT_GE(boxes_->Count(), 1u);
    const std::string las = Path("Demo/LAS/demo_zev.las");
    EXPECT_EQ(boxes_->Last().text, "Migration to LAS file completed.\n\n " + las);
    EXPECT_EQ(boxes_->Last().flags & MB_ICONINFORMATION, static_cast<unsigned>(MB_ICONINFORMATION));
    const std::string text = ReadFile(las);
    // rfind with position 0 tries the start of the text alone, so this tests that the file begins
    // with these words.
    EXPECT_EQ(text.rfind("#Written by", 0), 0u);
    EXPECT_NE(text.find("~A"), std::string::npos);
    EXPECT_NE(text.find("WIN1"), std::string::npos);
    EXPECT_TRUE(progressShown);
    EXPECT_FALSE(window.progress->isVisible());
    EXPECT_FALSE(rendered.empty());
}

TEST_F(LasExportDlgTest, TheCommandIsRefusedWhileTheSondeIsPowered)
{
    CZEV_Dlg& window = OpenWindow();
    // theApp is global and outlives the test, so the flag is put back at the end; left set, it
    // would have the export refused in tests that follow in the same process.
    theApp.link.sondePowered = true;
    window.OnCommand(MenuId::ExportLas, 0);
    EXPECT_EQ(boxes_->Last().text, "Sonde must be switched Off before export file.");
    // No chooser was opened: the refusal comes before any file is asked for.
    EXPECT_EQ(choosers_.Count(), 0u);
    theApp.link.sondePowered = false;
}

} // namespace
