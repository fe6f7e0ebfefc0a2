/*
 * Runs the main window through starting a new log, loading the logo and raising an alarm, and
 * checks the resulting header file, picture state and alert window. File choosers and modal
 * dialogs are answered by helpers, which must be in place before the command that opens them.
 */
#include <QImage>
#include <QTimer>
#include <filesystem>

#include "MainWindowFixture.h"
#include "NewLogDriver.h"
#include "platform/FileChooserRecorder.h"
#include "resources/Menus.h"
#include "support/ConditionWait.h"
#include "ui/headerdlg/HeaderDlg.h"

namespace {

using HeaderFlowTest = MainWindowTest;

TEST_F(HeaderFlowTest, ANewLogRunsTheModeAndHeaderDialogsAndWritesTheHeaderFile)
{
    CZEV_Dlg& window = OpenWindow();
    FileChooserRecorder choosers;
    std::filesystem::create_directories(Path("Data"));
    const std::string run = Path("Data/well7.qvd");
    choosers.Choose(run);
    // Created before OnCommand, which does not return until its dialogs are answered.
    ModalDriver driver(RecordingModeId::UpMode, "Typed company");
    window.OnCommand(MenuId::NewLog, 0);
    EXPECT_TRUE(driver.modeAnswered);
    EXPECT_TRUE(driver.headerAnswered);
    const std::string header = ReadFile(Path("Data/well7.hed"));
    EXPECT_NE(header.find("Company=Typed company"), std::string::npos) << header;
    EXPECT_NE(header.find("RecMode=11"), std::string::npos) << header;
    // Any message box recorded on the way fails the test and shows its text.
    for (const RecordedMessageBox& box : boxes_->Boxes()) {
        ADD_FAILURE() << box.text;
    }
}

TEST_F(HeaderFlowTest, TheLogoOfTheProgramFolderIsLoadedAtStartUp)
{
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The picture must exist before OpenWindow, since it is loaded at start-up.
    ASSERT_TRUE(image.save(QString::fromStdString(Path("logo.jpg")), "JPG"));
    CZEV_Dlg& window = OpenWindow();
    EXPECT_TRUE(window.logo.HasPicture());
    EXPECT_NE(window.logo.dataSize, 0u);
}

TEST_F(HeaderFlowTest, WithoutALogoNothingIsLoadedOrReported)
{
    CZEV_Dlg& window = OpenWindow();
    EXPECT_EQ(window.logo.dataSize, 0u);
    // Other messages are allowed here; only the picture error would be wrong.
    for (const RecordedMessageBox& box : boxes_->Boxes()) {
        EXPECT_NE(box.caption, g_pictureErrorTitle);
    }
}

TEST_F(HeaderFlowTest, AnAlarmShowsTheAlarmWindowWithItsTexts)
{
    CZEV_Dlg& window = OpenWindow();
    ASSERT_NE(window.alert, nullptr);
    EXPECT_FALSE(window.alert->isVisible());
    window.ShowAlert(1);
    ASSERT_TRUE(WaitFor([&] { return window.alert->isVisible(); }));
    EXPECT_EQ(window.alert->windowTitle().toStdString(), "Low Battery.");
}

} // namespace
