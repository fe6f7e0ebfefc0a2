// A dialog of the program holds the real main window, with the logger's
// frames streaming in: no second new log starts under the header dialog, and
// Exit waits until the dialog in front of it is answered.
#include <QApplication>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>
#include <filesystem>
#include <functional>
#include <optional>

#include "MainWindowLinkFixture.h"
#include "app/BlockSnapshots.h"
#include "export/SetDepthPlayerDlg.h"
#include "mainwnd/ExportFlowSupport.h"
#include "platform/FileChooserRecorder.h"
#include "platform/MessageBox.h"
#include "resources/Menus.h"
#include "resources/ProbeControlIds.h"
#include "resources/RecordingModeIds.h"
#include "resources/SetDepthPlayerIds.h"
#include "settings/Ini.h"
#include "stream/RunFileReader.h"
#include "ui/dialogs/RecordingModeDlg.h"
#include "ui/headerdlg/HeaderDlg.h"

namespace {

namespace fs = std::filesystem;

// Real input, through the platform's input path as the window system hands
// it over.
void Click(QWidget& widget)
{
    QWidget* top = widget.window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      widget.mapTo(top, widget.rect().center()));
}

// File, then its Exit item, from the keyboard, as the operator does once
// a click has brought the main window to the front.
void PressFileExit(QWidget& window)
{
    window.activateWindow();
    QTest::keyClick(window.windowHandle(), Qt::Key_F, Qt::AltModifier);
    QTest::keyClick(window.windowHandle(), Qt::Key_E);
}

// Calls `act` once on each new modal window of type D that comes up, from
// the event loop that the window itself runs.
template <typename D> class OnEach
{
public:
    explicit OnEach(std::function<void(D&)> act) : act_(std::move(act))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* top = dynamic_cast<D*>(QApplication::activeModalWidget());
            if (top == nullptr || !top->isVisible() || top == last_) {
                return;
            }
            last_ = top;
            ++seen;
            act_(*top);
        });
        timer_.start(10);
    }
    int seen = 0;

private:
    std::function<void(D&)> act_;
    QTimer timer_;
    QPointer<D> last_;
};

class ModalDialogLinkTest : public PoweredSondeTest
{
protected:
    // Powered, the winch lowering the sonde; Record is enabled.
    CPowerDlg& LoweringSonde()
    {
        CPowerDlg& bar = ConnectedBar();
        setWinchSpeed(30.0);
        PowerOn(bar);
        EXPECT_TRUE(WaitFor([&] { return bar.IsDlgItemEnabled(ProbeControlId::Record); }));
        return bar;
    }
};

// Down mode and OK, as the operator answers the recording-mode dialog.
void ChooseDown(CPRecordingMode& mode)
{
    mode.CheckRadioButton(RecordingModeId::TimeMode, RecordingModeId::StackingMode,
                          RecordingModeId::DownMode);
    mode.OnOK();
}

TEST_F(ModalDialogLinkTest, ASecondRecordUnderTheHeaderDialogDoesNothingAndTheRunAgreesWithItsHeader)
{
    CPowerDlg& bar = LoweringSonde();
    fs::create_directories(Path("Data"));
    const std::string runA = Path("Data/runA.qvd");
    const std::string runB = Path("Data/runB.qvd");
    FileChooserRecorder choosers;
    choosers.Choose(runA);
    choosers.Choose(runB);
    OnEach<CPRecordingMode> modes(ChooseDown);
    int headersSaved = 0;
    // Under header dialog A the operator presses Record again, then saves
    // the header in front (B's first, had one come up).
    OnEach<CHeaderDlg> headers([&](CHeaderDlg& header) {
        QPointer<CHeaderDlg> shown = &header;
        QTimer::singleShot(0, [&, shown] {
            if (headersSaved == 0 && modes.seen == 1) {
                Click(*bar.GetDlgItem(ProbeControlId::Record));
            }
            if (!shown.isNull()) {
                ++headersSaved;
                shown->OnSave();
            }
        });
    });
    Click(*bar.GetDlgItem(ProbeControlId::Record));

    EXPECT_EQ(modes.seen, 1);
    EXPECT_EQ(headers.seen, 1);
    EXPECT_EQ(choosers.Count(), 1u);
    ASSERT_TRUE(theApp.pStateFlags->recording);
    EXPECT_EQ(SnapshotPaths().dataPath, runA);
    ASSERT_TRUE(WaitFor([&] { return fs::exists(runA) && ReadAll(runA).size() >= 3; }));
    bar.OnBnClickedStop();
    EXPECT_FALSE(fs::exists(runB));
    EXPECT_FALSE(fs::exists(Path("Data/runB.hed")));
    const std::vector<RunRecord> records = ReadAll(runA);
    ASSERT_FALSE(records.empty());
    EXPECT_GT(records.front().head.depthMm, 0);
    EXPECT_NEAR(HeaderInt(Path("Data/runA.hed"), "Startdepth"), records.front().head.depthMm, 1.0);
}

TEST_F(ModalDialogLinkTest, ExitUnderTheHeaderDialogOfARecordingWaitsForTheDialog)
{
    CPowerDlg& bar = LoweringSonde();
    fs::create_directories(Path("Data"));
    FileChooserRecorder choosers;
    choosers.Choose(Path("Data/run.qvd"));
    boxes_->Answer(IDYES);
    OnEach<CPRecordingMode> modes(ChooseDown);
    std::optional<bool> poweredUnder;
    std::optional<bool> exitUnder;
    bool windowShownUnder = false;
    OnEach<CHeaderDlg> headers([&](CHeaderDlg& header) {
        QPointer<CHeaderDlg> shown = &header;
        QTimer::singleShot(0, [&, shown] {
            // Power off, then File > Exit, as in front of no dialog.
            Click(*bar.GetDlgItem(ProbeControlId::Power));
            PressFileExit(*window_);
            poweredUnder = theApp.link.sondePowered && bar.ShownPowered();
            exitUnder = theApp.link.exitRequested.load();
            windowShownUnder = window_->isVisible() && !shown.isNull() && shown->isVisible();
            if (!shown.isNull()) {
                shown->OnSave();
            }
        });
    });
    Click(*bar.GetDlgItem(ProbeControlId::Record));

    ASSERT_EQ(headers.seen, 1);
    EXPECT_EQ(poweredUnder, true);
    EXPECT_EQ(exitUnder, false);
    EXPECT_TRUE(windowShownUnder);
    EXPECT_TRUE(theApp.pStateFlags->recording);
    EXPECT_EQ(boxes_->Count(), 0u) << boxes_->Last().text;
    bar.OnBnClickedStop();
}

TEST_F(ModalDialogLinkTest, ExitUnderTheSeg2RangeDialogWaitsForTheDialog)
{
    CZEV_Dlg& window = OpenWindow();
    emu.SetClockRate(4.0);
    ASSERT_TRUE(WaitFor([] { return theApp.link.linkConnected && theApp.link.linkState >= 4; }));
    // A down run of 50 records, recorded beforehand.
    const std::string run = Path("Runs/well.qvd");
    WriteFile(run, export_test::EvenRun(100000, 100, 50));
    WriteFile(Path("Runs/well.hed"), export_test::HeaderText(12, 10));
    FileChooserRecorder choosers;
    choosers.Choose(run);
    boxes_->Answer(IDYES);
    std::optional<bool> exitUnder;
    bool windowShownUnder = false;
    OnEach<CPSetDepthPlayer> ranges([&](CPSetDepthPlayer& range) {
        QPointer<CPSetDepthPlayer> shown = &range;
        QTimer::singleShot(0, [&, shown] {
            PressFileExit(window);
            exitUnder = theApp.link.exitRequested.load();
            windowShownUnder = window.isVisible();
            if (!shown.isNull()) {
                shown->OnCommand(SetDepthPlayerId::All, 0);
            }
        });
    });
    window.OnCommand(MenuId::ExportSeg2, 0);

    ASSERT_EQ(ranges.seen, 1);
    EXPECT_EQ(exitUnder, false);
    EXPECT_TRUE(windowShownUnder);
    EXPECT_TRUE(fs::exists(Path("Runs/SEG2/well.sg2")));
    EXPECT_EQ(boxes_->Count(), 0u) << boxes_->Last().text;
}

} // namespace
