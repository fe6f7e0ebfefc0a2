#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <thread>

#include "ExportFlowSupport.h"
#include "MainWindowFixture.h"
#include "NewLogDriver.h"
#include "app/BlockSnapshots.h"
#include "export/LasExportDlg.h"
#include "platform/FileChooserRecorder.h"
#include "resources/LasExportIds.h"
#include "resources/Menus.h"
#include "settings/Preferences.h"
#include "settings/WholeFileWriter.h"
#include "setup/PProbeDlg.h"
#include "setup/PropertyLoggerDlg.h"
#include "support/ConditionWait.h"
#include "ui/headerdlg/HeaderDlg.h"
#include "ui/probebar/PowerDlg.h"

using namespace export_test;

// Whatever the operator chooses (or leaves where the program looks), a file
// that is no regular file is refused at once: a pipe with no writer would
// hold open() for good and a device would never end a read. Where a flow
// writes, a pipe would hold the open for good as well, and a device would
// swallow a run without a word.

namespace {

namespace fs = std::filesystem;

// Ends the test program when the guarded flow has not returned in time: it
// then hangs on the GUI thread, and nothing but this thread could tell.
class ReturnGuard
{
public:
    explicit ReturnGuard(std::string what) : what_(std::move(what)), watcher_([this] { Watch(); }) {}
    ~ReturnGuard()
    {
        {
            std::lock_guard lock(mutex_);
            returned_ = true;
        }
        changed_.notify_all();
        watcher_.join();
    }

private:
    void Watch()
    {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, std::chrono::seconds(10), [this] { return returned_; })) {
            std::fprintf(stderr, "The flow did not return: %s\n", what_.c_str());
            std::fflush(stderr);
            std::abort();
        }
    }

    std::string what_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool returned_ = false;
    std::thread watcher_;
};

enum class Kind
{
    Fifo,
    Folder,
    SymlinkLoop,
    Device
};

const char* NameOf(Kind kind)
{
    switch (kind) {
    case Kind::Fifo:
        return "fifo";
    case Kind::Folder:
        return "folder";
    case Kind::SymlinkLoop:
        return "symlink loop";
    case Kind::Device:
        return "device";
    }
    return "";
}

void Make(Kind kind, const std::string& path)
{
    fs::create_directories(fs::path(path).parent_path());
    std::error_code ignored;
    fs::remove_all(path, ignored);
    switch (kind) {
    case Kind::Fifo:
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
        break;
    case Kind::Folder:
        fs::create_directory(path);
        break;
    case Kind::SymlinkLoop:
        fs::create_symlink(fs::path(path).filename(), path);
        break;
    case Kind::Device:
        fs::create_symlink("/dev/zero", path);
        break;
    }
}

// Every regular file under the folder with its bytes; links are not followed.
std::map<std::string, std::string> FilesUnder(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.symlink_status().type() == fs::file_type::regular) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return files;
}

// The files of a FilesUnder listing, one a line.
std::string Names(const std::map<std::string, std::string>& files)
{
    std::string names;
    for (const auto& [path, bytes] : files) {
        names += "\n" + path;
    }
    return names;
}

struct Flow
{
    const char* name;
    const char* special; // the path, under the program folder, that is made of the kind
};

// A run "Runs/x.qvd" with its header "Runs/x.hed"; one of them is then
// replaced by the kind.
const Flow kFlows[] = {
    {"replay run", "Runs/x.qvd"}, {"replay header", "Runs/x.hed"}, {"LAS run", "Runs/x.qvd"},
    {"LAS header", "Runs/x.hed"}, {"SEG-2 run", "Runs/x.qvd"},     {"SEG-2 header", "Runs/x.hed"},
    {"sonde import", "x.qvk"},    {"header Load", "x.HED"},
};

// Where a flow writes: a new log's run and its header, the exports' outputs
// beside the run "Runs/x.qvd". `trouble` is the flow's own word for a target
// it cannot write.
struct WritingFlow
{
    const char* name;
    const char* target;
    const char* trouble;
};

const WritingFlow kWritingFlows[] = {
    {"new log's run", "Runs/new.qvd", "Trouble opening file."},
    {"new log's header", "Runs/new.hed", "Trouble writing file."},
    {"LAS output", "Runs/LAS/x.las", "Echec to create file. "},
    {"SEG-2 output", "Runs/SEG2/x.sg2", "Trouble opening file."},
};

class ChosenFileKindsTest : public MainWindowTest
{
protected:
    void TearDown() override
    {
        SetDiskFlushObserver({});
        MainWindowTest::TearDown();
    }

    void NewLog(CZEV_Dlg& window, const std::string& run)
    {
        choosers_.Choose(run);
        ModalDriver driver(RecordingModeId::DownMode, "Written company");
        window.OnCommand(MenuId::NewLog, 0);
    }

    void RunWritingFlow(CZEV_Dlg& window, const WritingFlow& flow)
    {
        const std::string name = flow.name;
        if (name == "new log's run" || name == "new log's header") {
            NewLog(window, Path("Runs/new.qvd"));
        } else if (name == "LAS output") {
            CLasExport dialog(LasExportHost{window.prefs, window.header, &window, nullptr});
            ASSERT_TRUE(dialog.Create());
            choosers_.Choose(Path("Runs/x.qvd"));
            dialog.OnCommand(LasExportId::SelectInput, 0);
            ASSERT_EQ(dialog.OutputPath(), Path(flow.target));
            dialog.CheckDlgButton(LasExportId::LogSpeed, 1);
            dialog.OnCommand(LasExportId::Start, 0);
        } else if (name == "SEG-2 output") {
            // Should the export go on to its depth-range dialog, it writes.
            RangeAnsweredWithAll answerRange;
            choosers_.Choose(Path("Runs/x.qvd"));
            window.OnCommand(MenuId::ExportSeg2, 0);
        }
    }

    // Runs the flow with the chooser answering the path it reads.
    void RunFlow(CZEV_Dlg& window, const Flow& flow)
    {
        const std::string name = flow.name;
        if (name == "replay run" || name == "replay header") {
            choosers_.Choose(Path("Runs/x.qvd"));
            window.OnCommand(MenuId::Open, 0);
        } else if (name == "LAS run" || name == "LAS header") {
            CLasExport dialog(LasExportHost{window.prefs, window.header, &window, nullptr});
            ASSERT_TRUE(dialog.Create());
            choosers_.Choose(Path("Runs/x.qvd"));
            dialog.OnCommand(LasExportId::SelectInput, 0);
            EXPECT_FALSE(dialog.IsDlgItemEnabled(LasExportId::Start));
        } else if (name == "SEG-2 run" || name == "SEG-2 header") {
            choosers_.Choose(Path("Runs/x.qvd"));
            window.OnCommand(MenuId::ExportSeg2, 0);
        } else if (name == "sonde import") {
            choosers_.Choose(Path(flow.special));
            window.loggerSetup->ProbePage().OnBnClickedAdd();
        } else if (name == "header Load") {
            CHeaderDlg dialog;
            ASSERT_TRUE(dialog.Create());
            choosers_.Choose(Path(flow.special));
            dialog.OnLoad();
        }
    }

    // Should an export go on to its depth-range dialog, it writes its file and
    // the test fails.
    RangeAnsweredWithAll answerRange_;
    FileChooserRecorder choosers_;
};

TEST_F(ChosenFileKindsTest, EveryChosenPathThatIsNoRegularFileIsRefusedWithoutWaitingOrWriting)
{
    const Kind kinds[] = {Kind::Fifo, Kind::Folder, Kind::SymlinkLoop, Kind::Device};
    CZEV_Dlg& window = OpenWindow();
    for (const Flow& flow : kFlows) {
        for (const Kind kind : kinds) {
            const std::string what = std::string(flow.name) + " x " + NameOf(kind);
            SCOPED_TRACE(what);
            WriteFile(Path("Runs/x.qvd"), EvenRun(100000, 100, 5));
            WriteFile(Path("Runs/x.hed"), HeaderText(12, 10));
            Make(kind, Path(flow.special));
            const auto before = FilesUnder(folder_);
            const std::size_t boxesBefore = boxes_->Count();
            {
                ReturnGuard guard(what);
                RunFlow(window, flow);
            }
            ASSERT_GT(boxes_->Count(), boxesBefore) << "no message";
            const std::string shown = boxes_->Last().text;
            if (kind == Kind::Fifo || kind == Kind::Device) {
                EXPECT_EQ(shown, Path(flow.special) + " is not a regular file");
            }
            EXPECT_FALSE(theApp.pStateFlags->replayMode);
            EXPECT_EQ(FilesUnder(folder_), before);
            std::error_code ignored;
            fs::remove_all(Path(flow.special), ignored);
        }
    }
}

TEST_F(ChosenFileKindsTest, EveryTargetThatIsNoRegularFileIsRefusedBeforeAnythingIsWritten)
{
    CZEV_Dlg& window = OpenWindow();
    ShowSondePowered(window);
    AppStateFlags& flags = *theApp.pStateFlags;
    // With a regular target the new log records: a refusal below is seen.
    fs::create_directories(Path("Runs"));
    NewLog(window, Path("Runs/control.qvd"));
    ASSERT_EQ(boxes_->Count(), 0u) << boxes_->Last().text;
    ASSERT_TRUE(flags.recording);
    dynamic_cast<CPowerDlg*>(window.power)->StopRecording();
    flags.logPrepared = false;
    fs::remove_all(Path("Runs"));

    const Kind kinds[] = {Kind::Fifo, Kind::Folder, Kind::SymlinkLoop, Kind::Device};
    for (const WritingFlow& flow : kWritingFlows) {
        for (const Kind kind : kinds) {
            const std::string what = std::string(flow.name) + " x " + NameOf(kind);
            SCOPED_TRACE(what);
            WriteFile(Path("Runs/x.qvd"), EvenRun(100000, 100, 5));
            WriteFile(Path("Runs/x.hed"), HeaderText(12, 10));
            const std::string target = Path(flow.target);
            Make(kind, target);
            const auto before = FilesUnder(Path("Runs"));
            const std::size_t boxesBefore = boxes_->Count();
            {
                ReturnGuard guard(what);
                RunWritingFlow(window, flow);
            }
            ASSERT_EQ(boxes_->Count(), boxesBefore + 1) << "one message";
            if (kind == Kind::Fifo || kind == Kind::Device) {
                EXPECT_EQ(boxes_->Last().text, target + " is not a regular file");
            } else {
                const int reason = kind == Kind::Folder ? EISDIR : ELOOP;
                EXPECT_EQ(boxes_->Last().text,
                          std::string(flow.trouble) + "\n" + target + "\n" + std::strerror(reason));
            }
            const auto after = FilesUnder(Path("Runs"));
            EXPECT_TRUE(after == before) << "something written: " << Names(after);
            EXPECT_FALSE(fs::exists(Path("las.tmp")));
            EXPECT_FALSE(flags.recording);
            EXPECT_FALSE(flags.logPrepared);
            std::error_code ignored;
            fs::remove_all(Path("Runs"), ignored);
        }
    }
}

// The new log looks at its run's path before it writes the header and opens
// the run afterwards. Whatever is put in the run's place in between is
// refused by the open itself, and the header written for it goes again: a
// header beside no run would pass for a run.
TEST_F(ChosenFileKindsTest, ARunSwappedForNoRegularFileAfterTheCheckIsNotRecordedAndLeavesNoHeader)
{
    CZEV_Dlg& window = OpenWindow();
    ShowSondePowered(window);
    AppStateFlags& flags = *theApp.pStateFlags;
    const std::string run = Path("Runs/new.qvd");
    for (const Kind kind : {Kind::Device, Kind::Fifo, Kind::Folder}) {
        for (const bool oldHeader : {false, true}) {
            SCOPED_TRACE(std::string(NameOf(kind)) + (oldHeader ? ", a header there before" : ""));
            fs::create_directories(Path("Runs"));
            if (oldHeader) {
                WriteFile(Path("Runs/new.hed"), HeaderText(12, 10));
            }
            const auto before = FilesUnder(Path("Runs"));
            const std::size_t boxesBefore = boxes_->Count();
            // The header's temporary file is flushed just before it replaces the
            // header: after the check and before the open.
            bool swapped = false;
            SetDiskFlushObserver([&](const std::string& flushed) {
                if (!swapped && fs::path(flushed).filename().string().starts_with(".new.hed.tmp")) {
                    swapped = true;
                    Make(kind, run);
                }
            });
            {
                ReturnGuard guard(NameOf(kind));
                NewLog(window, run);
            }
            SetDiskFlushObserver({});
            ASSERT_TRUE(swapped) << "no header was written";
            EXPECT_EQ(boxes_->Count(), boxesBefore + 1) << "one message";
            if (boxes_->Count() > boxesBefore) {
                EXPECT_EQ(boxes_->Last().text, run + " is not a regular file");
            }
            EXPECT_FALSE(flags.recording);
            EXPECT_FALSE(flags.logPrepared);
            EXPECT_FALSE(theApp.pDataFile->IsOpen());
            const auto after = FilesUnder(Path("Runs"));
            EXPECT_TRUE(after == before) << "left behind: " << Names(after);
            if (flags.recording) {
                dynamic_cast<CPowerDlg*>(window.power)->StopRecording();
            }
            flags.logPrepared = false;
            std::error_code ignored;
            fs::remove_all(Path("Runs"), ignored);
        }
    }
}

TEST_F(ChosenFileKindsTest, APaletteFileThatIsNoRegularFileIsRefusedAtStartUp)
{
    for (const Kind kind : {Kind::Fifo, Kind::Device}) {
        SCOPED_TRACE(NameOf(kind));
        Make(kind, Path(kPaletteFileName));
        theApp.session.prefsLoaded = false;
        {
            ReturnGuard guard(std::string("start-up with the palette file a ") + NameOf(kind));
            OpenWindow();
        }
        bool named = false;
        for (const RecordedMessageBox& box : startupBoxes_) {
            named = named || box.text == Path(kPaletteFileName) + " is not a regular file";
        }
        EXPECT_TRUE(named);
        window_.reset();
    }
}

} // namespace
