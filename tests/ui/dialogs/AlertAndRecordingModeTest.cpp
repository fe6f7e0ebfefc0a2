/*
 * Checks the texts of an alert window and the choice of a recording mode, first through plain
 * functions and then through the dialog. The dialog tests share a fixture that puts the global
 * session and settings into a known state, then opens the dialog with callbacks that count display
 * resets and sent commands. The mode in use is written and read through the shared acquisition
 * parameters, while the last chosen mode is kept apart in the session.
 */
#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include "app/AcquisitionBlocks.h"
#include "platform/MessageBoxRecorder.h"
#include "resources/AlarmIds.h"
#include "resources/RecordingModeIds.h"
#include "settings/SettingsGlobals.h"
#include "support/TestApplication.h"
#include "ui/HeaderTestSupport.h"
#include "ui/RenderCheck.h"
#include "ui/dialogs/AlertDlg.h"
#include "ui/dialogs/RecordingModeChoice.h"
#include "ui/dialogs/RecordingModeDlg.h"

namespace {

using namespace RecordingModeId;

struct AlertCase
{
    int code;
    const char* caption;
    const char* message;
};

TEST(AlertDlg, ShowsTheTextsOfEachCode)
{
    EnsureTestApplication();
    CAlertDlg alert;
    alert.Create();
    // The title before any SetAlert is the one of code 0.
    EXPECT_EQ(alert.windowTitle().toStdString(), "Invalid Depth !!!");
    const AlertCase cases[] = {
        {0, "Invalid Depth !!!", "Encoder Error"},
        {1, "Low Battery.", "Low battery / Power Failure !!!"},
        {2, "Consign error !!!", "Uphole data communication receiver consign error !!!"},
        {4, "Consign error !!!", "Downhole communication data drive consign error !!!"},
        {8, "Consign error !!!", "Depth/Time interval consigne error !!!"},
    };
    for (const AlertCase& c : cases) {
        alert.SetAlert(c.code);
        EXPECT_EQ(alert.windowTitle().toStdString(), c.caption);
        EXPECT_EQ(alert.GetDlgItemText(AlarmId::Message), c.message);
    }
    alert.show();
    SaveRender(alert.grab().toImage(), "alarm_window");
    // The codes are matched whole and not as bits: 3 is 1 and 2 together, yet it gets neither of
    // their texts. Any of these unknown codes shows the texts of code 8.
    for (int unknown : {3, -1, 16}) {
        alert.SetAlert(unknown);
        EXPECT_EQ(alert.windowTitle().toStdString(), "Consign error !!!");
        EXPECT_EQ(alert.GetDlgItemText(AlarmId::Message), "Depth/Time interval consigne error !!!");
    }
    EXPECT_EQ(alert.message.CtlColor().text, RGB(255, 0, 0));
    alert.OnOK();
    EXPECT_FALSE(alert.isVisible());
}

TEST(RecordingModeChoice, ClampsTheStackingCount)
{
    // The count is held within 1 to 20000: 0 and -5 become 1, 25000 becomes 20000, and both ends
    // are kept as they are.
    const std::pair<int, int> cases[] = {{0, 1},         {-5, 1},        {1, 1},        {500, 500},
                                         {20000, 20000}, {25000, 20000}, {70000, 20000}};
    for (const auto& [typed, kept] : cases) {
        EXPECT_EQ(ClampStackingCount(typed), kept) << typed;
    }
}

TEST(RecordingModeChoice, EachRadioGivesItsModeAndDirection)
{
    const struct
    {
        int radio;
        int mode;
        bool down;
    } cases[] = {
        {TimeMode, RecModeTime, true},
        {UpMode, RecModeUp, false},
        {DownMode, RecModeDown, true},
        {StackingMode, RecModeStacking, true},
    };
    for (const auto& c : cases) {
        RecordingModeChoice choice{};
        ASSERT_TRUE(RecordingModeForRadio(c.radio, &choice));
        EXPECT_EQ(choice.mode, c.mode);
        EXPECT_EQ(choice.directionDown, c.down);
    }
    // Ok is the id of a button and not of a mode radio, so the function returns false.
    RecordingModeChoice choice{};
    EXPECT_FALSE(RecordingModeForRadio(Ok, &choice));
}

// The state set here is global and outlives each test, so SetUp writes every value that the tests
// rely on.
class RecordingModeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        // Replaces the mode left by an earlier test, since the dialog opens on the last chosen
        // one.
        theApp.session.lastRecordingMode = -1;
        g_settings.maxStackingCount = 100;
        theApp.session.recModeDisplayVariant = false;
        SetMode(RecModeTime);
    }
    // The flag is global: left on, it would disable the stacking controls in dialogs that later
    // tests open.
    void TearDown() override { theApp.session.recModeDisplayVariant = false; }

    static void SetMode(int mode)
    {
        UpdateParams([&](AcquisitionParams& block) { block.recordingMode = mode; });
    }
    static int Mode() { return SnapshotMode(); }
    static int SnapshotMode() { return SnapshotParams().recordingMode; }

    // The callbacks capture the fixture, so the dialog must not outlive it. The two counters run
    // on over all dialogs a test opens.
    std::unique_ptr<CPRecordingMode> Open()
    {
        auto dialog = std::make_unique<CPRecordingMode>();
        dialog->resetDisplays = [this] { ++resets; };
        dialog->sendCmd8 = [this] { ++commands; };
        dialog->Create();
        dialog->show();
        return dialog;
    }

    // The key goes to the focused control instead of calling OnOK, because Enter means different
    // things: in the count field it clamps the number, on a radio it accepts the dialog.
    static void PressEnter(CPRecordingMode& dialog, int focusId)
    {
        dialog.GotoDlgCtrl(focusId);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(dialog.GetDlgItem(focusId), &enter);
    }

    int resets = 0;
    int commands = 0;
    MessageBoxRecorder boxes;
};

TEST_F(RecordingModeTest, OkTakesTheCheckedModeWithItsDirection)
{
    const struct
    {
        int radio;
        int mode;
        bool down;
    } cases[] = {{UpMode, RecModeUp, false},
                 {DownMode, RecModeDown, true},
                 {StackingMode, RecModeStacking, true},
                 {TimeMode, RecModeTime, true}};
    for (const auto& c : cases) {
        auto dialog = Open();
        dialog->CheckRadioButton(TimeMode, StackingMode, c.radio);
        dialog->OnOK();
        EXPECT_EQ(Mode(), c.mode);
        EXPECT_EQ(theApp.link.directionDown.load(), c.down);
        EXPECT_EQ(theApp.session.lastRecordingMode, c.mode);
        EXPECT_FALSE(dialog->isVisible());
    }
    // One reset for each of the four OKs. No command is sent, because the display variant is off.
    EXPECT_EQ(resets, 4);
    EXPECT_EQ(commands, 0);
}

TEST_F(RecordingModeTest, ReopensOnTheModeLastChosenNotTheModeInUse)
{
    auto first = Open();
    EXPECT_EQ(first->IsDlgButtonChecked(TimeMode), 1);
    first->CheckRadioButton(TimeMode, StackingMode, StackingMode);
    first->OnOK();
    // Changed after the OK, so the mode in use (Up) and the last choice (Stacking) differ and the
    // second dialog shows which one counts.
    SetMode(RecModeUp);
    auto second = Open();
    EXPECT_EQ(second->IsDlgButtonChecked(StackingMode), 1);
    EXPECT_EQ(second->IsDlgButtonChecked(UpMode), 0);
    EXPECT_EQ(second->GetDlgItemText(MaxCount), "100");
    SaveRender(second->grab().toImage(), "recording_mode");
}

TEST_F(RecordingModeTest, EnterInTheCountClampsItAndKeepsTheDialogOpen)
{
    // The clamped count goes to the field and to the setting alike: 25000 ends as 20000 in both.
    const std::pair<std::string, std::string> cases[] = {
        {"0", "1"}, {"25000", "20000"}, {"70000", "20000"}, {"250", "250"}};
    auto dialog = Open();
    for (const auto& [typed, shown] : cases) {
        dialog->SetDlgItemText(MaxCount, typed);
        PressEnter(*dialog, MaxCount);
        EXPECT_EQ(dialog->GetDlgItemText(MaxCount), shown);
        EXPECT_EQ(std::to_string(g_settings.maxStackingCount.load()), shown);
        EXPECT_TRUE(dialog->isVisible());
    }
    // Enter in the count takes no mode, so the displays are not reset.
    EXPECT_EQ(resets, 0);
}

TEST_F(RecordingModeTest, EnterOnARadioTakesTheChosenMode)
{
    auto dialog = Open();
    dialog->CheckRadioButton(TimeMode, StackingMode, DownMode);
    PressEnter(*dialog, DownMode);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Mode(), RecModeDown);
}

TEST_F(RecordingModeTest, EscapeKeepsTheModeInUse)
{
    SetMode(RecModeUp);
    auto dialog = Open();
    // The radio is changed first, so that Cancel has a choice to throw away.
    dialog->CheckRadioButton(TimeMode, StackingMode, DownMode);
    dialog->OnCancel();
    EXPECT_EQ(Mode(), RecModeUp);
    EXPECT_EQ(resets, 0);
}

TEST_F(RecordingModeTest, TheDisplayVariantShowsStackingAsTimeAndTellsTheLogger)
{
    theApp.session.recModeDisplayVariant = true;
    // The last choice is Up and the mode in use is Stacking, but the dialog opens on Time: this
    // variant does not go by the last choice.
    theApp.session.lastRecordingMode = RecModeUp;
    SetMode(RecModeStacking);
    auto dialog = Open();
    SaveRender(dialog->grab().toImage(), "recording_mode_display");
    EXPECT_EQ(dialog->GetDlgItemText(Group), "Display Mode ...");
    EXPECT_FALSE(dialog->IsDlgItemEnabled(StackingMode));
    EXPECT_FALSE(dialog->IsDlgItemEnabled(MaxCount));
    EXPECT_FALSE(dialog->IsDlgItemEnabled(MaxCountLabel));
    EXPECT_EQ(dialog->IsDlgButtonChecked(TimeMode), 1);
    // Opening the dialog is enough to turn Stacking into Time in the parameters, and the Cancel
    // below does not bring Stacking back.
    EXPECT_EQ(Mode(), RecModeTime);
    dialog->OnCancel();
    EXPECT_EQ(Mode(), RecModeTime);

    // Down can be shown in this variant, so it is kept and its radio is checked.
    SetMode(RecModeDown);
    auto again = Open();
    EXPECT_EQ(again->IsDlgButtonChecked(DownMode), 1);
    again->OnOK();
    // Both counters cover the whole test, so the 1 also proves that the cancelled dialog sent no
    // command and reset nothing.
    EXPECT_EQ(commands, 1);
    EXPECT_EQ(resets, 1);
}

} // namespace
