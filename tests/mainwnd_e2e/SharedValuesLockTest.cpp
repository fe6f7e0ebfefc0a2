// Values that a worker and a window share are read and written under the
// blocks' lock. Run under the thread checker, these tests report a value that
// one side touches without it.
#include <QApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "MainWindowLinkFixture.h"
#include "app/BlockSnapshots.h"
#include "mainwnd/AboutDlg.h"
#include "mainwnd/ReplayFixture.h"
#include "platform/FileChooserRecorder.h"
#include "resources/AboutBoxIds.h"
#include "resources/Menus.h"
#include "support/ConditionWait.h"
#include "ui/dialogs/RecordingModeDlg.h"

namespace {

using Clock = std::chrono::steady_clock;

TEST_F(MainWindowWithEmulator, TheAboutBoxReadsTheLoggerThatTheReceiveThreadFindsMeanwhile)
{
    emu.SetPlugged(0);
    CZEV_Dlg& window = OpenWindow();
    CAboutDlg about(&window);
    ASSERT_TRUE(about.Create(&window));
    EXPECT_EQ(about.GetDlgItemText(AboutBoxId::LoggerSerial), "No device in USB");

    // The texts are filled over and over, with nothing else on this thread in
    // between, while the logger is plugged in and the receive thread that
    // finds it writes its description and serial number.
    emu.SetPlugged(1);
    std::string serial;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
        about.FillTexts();
        serial = about.GetDlgItemText(AboutBoxId::LoggerSerial);
        if (serial != "No device in USB") {
            break;
        }
    }
    EXPECT_EQ(serial.rfind("Logger S/N : ", 0), 0u) << serial;
    EXPECT_GT(serial.size(), std::string("Logger S/N : ").size()) << serial;
}

// Reads the run paths over and over, as the receive thread and the replay
// player read them, until it is destroyed.
class RunPathsReader
{
public:
    RunPathsReader()
        : thread_([this] {
              while (!stop_) {
                  (void)SnapshotPaths();
                  ++reads_;
              }
          })
    {
    }
    ~RunPathsReader()
    {
        stop_ = true;
        thread_.join();
    }
    int Reads() const { return reads_; }

private:
    std::atomic<bool> stop_{false};
    std::atomic<int> reads_{0};
    std::thread thread_;
};

// Takes the recording mode the dialog proposes whenever it comes up.
class RecordingModeAccepter
{
public:
    RecordingModeAccepter()
    {
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (auto* mode = qobject_cast<CPRecordingMode*>(QApplication::activeModalWidget())) {
                mode->OnOK();
            }
        });
        timer_.start(5);
    }

private:
    QTimer timer_;
};

// With the logger connected, as the flows run in the field.
using RunPathsLockTest = MainWindowWithEmulator;

TEST_F(RunPathsLockTest, TheOpenAndNewLogFlowsSetTheRunPathsWhileAWorkerReadsThem)
{
    CZEV_Dlg& window = OpenWindow();
    const std::string replayRun = Path("Runs/played.qvd");
    WriteFile(replayRun, ReplayRecords(1));
    WriteFile(Path("Runs/played.hed"), ReplayHeaderText("10"));
    const std::string newRun = Path("Runs/next.qvd");
    FileChooserRecorder choosers;
    RecordingModeAccepter modes;

    RunPathsReader reader;
    ASSERT_TRUE(WaitFor([&] { return reader.Reads() > 0; }));
    choosers.Choose(replayRun);
    window.OnCommand(MenuId::Open, 0);
    EXPECT_EQ(SnapshotPaths().dataPath, replayRun);
    EXPECT_EQ(SnapshotPaths().headerPath, Path("Runs/played.hed"));

    choosers.Choose(newRun);
    EXPECT_TRUE(window.SelectNewLogFile());
    const PathSettings paths = SnapshotPaths();
    EXPECT_EQ(paths.dataPath, newRun);
    EXPECT_EQ(paths.headerPath, Path("Runs/next.hed"));
    EXPECT_EQ(paths.dataFileName, "next.qvd");
    for (const RecordedMessageBox& box : boxes_->Boxes()) {
        ADD_FAILURE() << box.text;
    }
}

} // namespace
