/*
 * Drives the technical tools dialog through its modal loop and checks what the switches leave in
 * g_settings and in the registry store. Since DoModal blocks, the cases queue their clicks on a
 * zero timer before the dialog opens, and those clicks end with OnOK or OnCancel. Stored then
 * reads the saved text by value name, without going through the dialog. Opening a main window
 * stands for the next program start, which brings the saved switches back into g_settings.
 */
#include <QTimer>
#include <filesystem>

#include "mainwnd/MainWindowFixture.h"
#include "platform/Controls.h"
#include "platform/EventFilters.h"
#include "resources/TechnicalToolsIds.h"
#include "settings/Registry.h"
#include "settings/SettingsGlobals.h"
#include "setup/TechnicalToolsDlg.h"
#include "ui/RenderCheck.h"

namespace {

using namespace TechnicalToolsId;

class TechnicalToolsTest : public MainWindowTest
{
protected:
    static std::string Stored(const std::string& name)
    {
        CRegistry key;
        // This text survives when the key cannot be opened, so a case can tell a switch that was
        // never written from one written as "false".
        std::string value = "missing";
        if (key.Open(HKEY_CURRENT_USER, g_technicalToolsKey)) {
            key.ReadString(value, name);
        }
        return value;
    }
    // Runs the dialog modally and lets `answer` close it.
    static int RunModal(CTechnicalToolsDlg& dialog, std::function<void()> answer)
    {
        // Has to be queued before DoModal, which returns only after the dialog closes; the timer
        // fires once the modal event loop runs. An answer that does not close the dialog would
        // leave the test hanging.
        QTimer::singleShot(0, &dialog, answer);
        return dialog.DoModal();
    }
};

TEST_F(TechnicalToolsTest, OkWritesTheFiveSwitchesAndTheNextStartReadsThemBack)
{
    // Set ahead of the dialog, which takes its first check marks from g_settings.
    g_settings.debugFile = true;
    CTechnicalToolsDlg dialog;
    RunModal(dialog, [&] {
        EXPECT_EQ(dialog.IsDlgButtonChecked(DebugFile), BST_CHECKED);
        EXPECT_EQ(dialog.IsDlgButtonChecked(Calibration), BST_UNCHECKED);
        dialog.CheckDlgButton(Calibration, BST_CHECKED);
        SaveRender(dialog.grab().toImage(), "technical_tools");
        dialog.OnOK();
    });
    EXPECT_TRUE(g_settings.calibrationOn);
    EXPECT_TRUE(g_settings.debugFile);
    EXPECT_EQ(Stored("CalibrationOn"), "true");
    EXPECT_EQ(Stored("DebugingFile"), "true");
    for (const char* name : {"DebugingTools", "DebugingTrace", "ErrorTracing"}) {
        EXPECT_EQ(Stored(name), "false") << name;
    }

    // Clears the switches in memory, so the values found after the window opens can only have come
    // from the store. The assertion below proves the clearing worked.
    ResetSettingsGlobals();
    ASSERT_FALSE(g_settings.calibrationOn);
    CZEV_Dlg& window = OpenWindow();
    (void)window;
    EXPECT_TRUE(g_settings.calibrationOn);
    EXPECT_TRUE(g_settings.debugFile);
    EXPECT_FALSE(g_settings.simulator);
}

TEST_F(TechnicalToolsTest, AnnulerLeavesTheSwitchesAndTheStoreAsTheyWere)
{
    CTechnicalToolsDlg dialog;
    RunModal(dialog, [&] {
        dialog.CheckDlgButton(ErrorFile, BST_CHECKED);
        dialog.OnCancel();
    });
    EXPECT_FALSE(g_settings.errorTracing);
    // Cancelling writes nothing at all, not even "false".
    EXPECT_EQ(Stored("ErrorTracing"), "missing");
}

TEST_F(TechnicalToolsTest, AStoreThatCannotBeWrittenIsReportedAndTheSwitchesStillApply)
{
    // A folder where the store's file belongs: nothing can be written there.
    const std::string store = Path("blocked/registry.ini");
    std::filesystem::create_directories(store);
    SetRegistryStorePath(store);
    CTechnicalToolsDlg dialog;
    RunModal(dialog, [&] {
        dialog.CheckDlgButton(Simulator, BST_CHECKED);
        dialog.OnOK();
    });
    // The switch takes effect in memory although saving failed, and the user is told in a single
    // message box.
    EXPECT_TRUE(g_settings.simulator);
    ASSERT_EQ(boxes_->Count(), 1u);
    EXPECT_EQ(boxes_->Last().text, g_msgSwitchesNotSaved);
}

TEST_F(TechnicalToolsTest, TheServiceShortcutOpensTheDialogModally)
{
    CZEV_Dlg& window = OpenWindow();
    bool seen = false;
    // Queued first because OnCommand does not return while the dialog is open. If no dialog came
    // up, seen would stay false and the test would fail.
    QTimer::singleShot(0, &window, [&] {
        auto* dialog = qobject_cast<CTechnicalToolsDlg*>(QApplication::activeModalWidget());
        seen = dialog != nullptr;
        if (dialog) {
            dialog->CheckDlgButton(TraceFile, BST_CHECKED);
            dialog->OnOK();
        }
    });
    window.OnCommand(kServiceShortcutCommand, kServiceShortcutValue);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(g_settings.debugTrace);
    EXPECT_EQ(Stored("DebugingTrace"), "true");
}

} // namespace
