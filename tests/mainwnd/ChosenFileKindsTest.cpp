#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <thread>

#include "ExportFlowSupport.h"
#include "MainWindowFixture.h"
#include "export/LasExportDlg.h"
#include "platform/FileChooserRecorder.h"
#include "resources/LasExportIds.h"
#include "resources/Menus.h"
#include "settings/Preferences.h"
#include "setup/PProbeDlg.h"
#include "setup/PropertyLoggerDlg.h"
#include "ui/headerdlg/HeaderDlg.h"

using namespace export_test;

// Whatever the operator chooses (or leaves where the program looks), a file
// that is no regular file is refused at once: a pipe with no writer would
// hold open() for good and a device would never end a read.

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

class ChosenFileKindsTest : public MainWindowTest
{
protected:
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
