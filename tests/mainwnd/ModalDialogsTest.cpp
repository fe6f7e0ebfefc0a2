// Every window the program runs modally holds the whole program until it is
// answered: while it is up, real clicks and keys on the main window's menu,
// on the probe-control bar's buttons, on the scope window and on the depth
// magnifier run nothing.
#include <QAction>
#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <thread>

#include "ExportFlowSupport.h"
#include "MainWindowFixture.h"
#include "export/LasExportDlg.h"
#include "export/SetDepthPlayerDlg.h"
#include "mainwnd/AboutDlg.h"
#include "platform/EventFilters.h"
#include "platform/FileChooserRecorder.h"
#include "platform/MessageBox.h"
#include "platform/Printers.h"
#include "resources/DepthPanelIds.h"
#include "resources/LasExportIds.h"
#include "resources/Menus.h"
#include "resources/ProbeControlIds.h"
#include "setup/PProbeDlg.h"
#include "setup/PropertyLoggerDlg.h"
#include "setup/TechnicalToolsDlg.h"
#include "ui/depthpanel/DephtDlg.h"
#include "ui/depthpanel/PSetDepthDlg.h"
#include "ui/dialogs/RecordingModeDlg.h"
#include "ui/headerdlg/HeaderDlg.h"
#include "ui/palette/PaletteDlg.h"
#include "ui/probebar/PowerDlg.h"
#include "ui/scope/PWideDlg.h"

namespace {

namespace fs = std::filesystem;

class ModalDialogsTest;

// One modal window of the program: where it is opened (the source file under
// src/ and the call that runs it there), how a test opens it through the
// program's own flow, and how it is told from the others.
struct ModalCase
{
    const char* name;
    const char* source;
    const char* call;
    std::function<void(ModalDialogsTest&, CZEV_Dlg&)> open;
    std::function<bool(QWidget&)> isIt;
    // A step taken on a window that comes before it, to reach it (the
    // header dialog's Load for its chooser); true when taken.
    std::function<bool(ModalDialogsTest&, QWidget&)> reachFrom = {};
    // The case is a message box: boxes are shown, not recorded.
    bool realBoxes = false;
};

std::ostream& operator<<(std::ostream& out, const ModalCase& c)
{
    return out << c.name;
}

template <typename D> std::function<bool(QWidget&)> Is()
{
    return [](QWidget& window) { return dynamic_cast<D*>(&window) != nullptr; };
}

bool IsChooser(QWidget& window)
{
    return qobject_cast<QFileDialog*>(&window) != nullptr;
}

bool IsBox(QWidget& window)
{
    return qobject_cast<QMessageBox*>(&window) != nullptr;
}

// Answers a window as its Cancel or Escape would.
void Dismiss(QWidget& window)
{
    if (auto* dialog = dynamic_cast<CDialog*>(&window)) {
        dialog->OnCancel();
    } else if (auto* other = qobject_cast<QDialog*>(&window)) {
        other->reject();
    } else {
        window.close();
    }
}

// Real input, through the platform's input path as the window system hands
// it over: a window that a modal window blocks never sees it.
void Click(QWidget& widget, QPoint at)
{
    QWidget* top = widget.window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget.mapTo(top, at));
}

void Click(QWidget& widget)
{
    Click(widget, widget.rect().center());
}

void DoubleClick(QWidget& widget)
{
    QWidget* top = widget.window();
    QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                       widget.mapTo(top, widget.rect().center()));
}

void Press(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window.windowHandle(), key, modifiers);
}

// What the operator could see change: the windows shown, the sonde's power
// and the recording, the boxes shown.
struct ProgramState
{
    std::set<QWidget*> shown;
    bool powered = false;
    bool powerPending = false;
    bool recording = false;
    bool playerMode = false;
    std::size_t boxes = 0;

    static ProgramState Now(const MessageBoxRecorder* boxes)
    {
        ProgramState state;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && widget->windowType() != Qt::ToolTip) {
                state.shown.insert(widget);
            }
        }
        state.powered = theApp.link.sondePowered;
        state.powerPending = theApp.link.powerChangePending;
        state.recording = theApp.pStateFlags->recording;
        state.playerMode = theApp.pStateFlags->playerMode;
        state.boxes = boxes != nullptr ? boxes->Count() : 0;
        return state;
    }

    std::vector<std::string> ChangesTo(const ProgramState& after) const
    {
        std::vector<std::string> changes;
        for (QWidget* widget : after.shown) {
            if (shown.count(widget) == 0) {
                changes.push_back("shown: " + std::string(widget->metaObject()->className()) + " \"" +
                                  widget->windowTitle().toStdString() + "\"");
            }
        }
        for (QWidget* widget : shown) {
            if (after.shown.count(widget) == 0) {
                changes.push_back("hidden: " + std::string(widget->metaObject()->className()));
            }
        }
        const auto flag = [&](const char* name, bool before, bool now) {
            if (before != now) {
                changes.push_back(std::string(name) + (now ? " on" : " off"));
            }
        };
        flag("sonde power", powered, after.powered);
        flag("power change", powerPending, after.powerPending);
        flag("recording", recording, after.recording);
        flag("player mode", playerMode, after.playerMode);
        if (after.boxes != boxes) {
            changes.push_back(std::to_string(after.boxes - boxes) + " message box(es)");
        }
        return changes;
    }
};

class ModalDialogsTest : public MainWindowTest, public testing::WithParamInterface<ModalCase>
{
protected:
    void TearDown() override
    {
        poll_.stop();
        sweep_.stop();
        MainWindowTest::TearDown();
    }

public:
    using MainWindowTest::Path;
    using MainWindowTest::WriteFile;

    // The main window shown with the scope window beside it, and the
    // probe-control bar's Record button enabled, as with a logger that sends
    // its frames.
    CZEV_Dlg& ShowProgram(bool realBoxes)
    {
        if (realBoxes) {
            // The start-up's boxes are recorded; those that come after it
            // are shown.
            window_ = std::make_unique<CZEV_Dlg>();
            EXPECT_TRUE(window_->Create());
            window_->show();
            boxes_.reset();
        }
        CZEV_Dlg& window = realBoxes ? *window_ : OpenWindow();
        window.scope->show();
        window.depthPanel->bigDepth.ShowMagnifier();
        theApp.link.linkState = 17;
        EXPECT_TRUE(WaitFor([&] {
            return window.isVisible() && window.scope->isVisible() && window.windowHandle()->isExposed() &&
                   window.scope->windowHandle()->isExposed() && window.depthPanel->bigDepth.isVisible() &&
                   Bar(window).IsDlgItemEnabled(ProbeControlId::Record);
        }));
        return window;
    }

    static CPowerDlg& Bar(CZEV_Dlg& window) { return *dynamic_cast<CPowerDlg*>(window.power); }

    // Watches for the case's window; once it is up, sends input to the other
    // windows, notes what changed and answers it. Windows that come before
    // it are answered on the way (the recording mode with OK, any other with
    // Cancel), as are those that come after it.
    void Watch(CZEV_Dlg& window, const ModalCase& c)
    {
        window_at_ = &window;
        poll_.setInterval(5);
        QObject::connect(&poll_, &QTimer::timeout, [this, &c] { Poll(c); });
        poll_.start();
    }

    void Poll(const ModalCase& c)
    {
        QWidget* top = QApplication::activeModalWidget();
        if (top == nullptr || !top->isVisible() || probing_) {
            return;
        }
        // Before the case's window each window is handled once; after it,
        // each is answered until the flow has ended.
        if (!found_ && !handled_.insert(top).second) {
            return;
        }
        if (!found_ && c.isIt(*top)) {
            found_ = true;
            ProbeUnder(*top);
            return;
        }
        if (!found_ && c.reachFrom && c.reachFrom(*this, *top)) {
            return;
        }
        if (found_ && !answeredAfter_.insert(top).second) {
            return;
        }
        QPointer<QWidget> answered = top;
        QTimer::singleShot(0, [answered, before = !found_] {
            if (answered.isNull() || !answered->isVisible()) {
                return;
            }
            if (auto* mode = dynamic_cast<CPRecordingMode*>(answered.data()); mode != nullptr && before) {
                mode->OnOK();
            } else {
                Dismiss(*answered);
            }
        });
    }

    // Each input goes from an event of its own: one that runs a command
    // which opens a modal window returns only once the sweep has answered it.
    void ProbeUnder(QWidget& dialog)
    {
        probing_ = true;
        target_ = &dialog;
        before_ = ProgramState::Now(boxes_.get());
        CZEV_Dlg& window = *window_at_;
        CPowerDlg& bar = Bar(window);
        auto* menuBar = window.findChild<QMenuBar*>();
        std::vector<std::function<void()>> inputs;
        if (menuBar != nullptr && !menuBar->actions().isEmpty()) {
            inputs.push_back(
                [menuBar] { Click(*menuBar, menuBar->actionGeometry(menuBar->actions().front()).center()); });
        }
        inputs.push_back([&window] { Press(window, Qt::Key_F, Qt::AltModifier); });
        inputs.push_back([&window] { Press(window, Qt::Key_T, Qt::AltModifier); });
        for (int id : {ProbeControlId::Power, ProbeControlId::Record, ProbeControlId::LoggerSetup,
                       ProbeControlId::Scope}) {
            inputs.push_back([&bar, id] {
                if (QWidget* button = bar.GetDlgItem(id)) {
                    Click(*button);
                }
            });
        }
        inputs.push_back([&window] {
            if (window.scope->isVisible() && window.scope->scope != nullptr) {
                Click(*window.scope->scope);
            }
        });
        inputs.push_back([&window] {
            if (window.scope->isVisible()) {
                Press(*window.scope, Qt::Key_Escape);
            }
        });
        // The depth magnifier, a window of its own beside the main window.
        inputs.push_back([&window] { Press(window.depthPanel->bigDepth, Qt::Key_Escape); });
        sweep_.setInterval(5);
        QObject::connect(&sweep_, &QTimer::timeout, [this] { Sweep(); });
        sweep_.start();
        SendNext(std::move(inputs), 0);
    }

    void SendNext(std::vector<std::function<void()>> inputs, std::size_t at)
    {
        if (at == inputs.size()) {
            QTimer::singleShot(0, [this] { Finish(); });
            return;
        }
        QTimer::singleShot(0, [this, inputs = std::move(inputs), at]() mutable {
            inputs[at]();
            Sweep();
            SendNext(std::move(inputs), at + 1);
        });
    }

    // Anything that opened under the dialog is noted and answered, so that
    // the input that opened it comes back.
    void Sweep()
    {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            changes_.push_back("menu opened: " + popup->windowTitle().toStdString());
            popup->close();
        }
        QWidget* top = QApplication::activeModalWidget();
        if (top != nullptr && top != target_ && top->isVisible()) {
            changes_.push_back("opened: " + std::string(top->metaObject()->className()) + " \"" +
                               top->windowTitle().toStdString() + "\"");
            Dismiss(*top);
        }
    }

    void Finish()
    {
        sweep_.stop();
        for (const std::string& change : before_.ChangesTo(ProgramState::Now(boxes_.get()))) {
            changes_.push_back(change);
        }
        probing_ = false;
        if (!target_.isNull() && target_->isVisible()) {
            Dismiss(*target_);
        }
    }

    std::string Changes() const
    {
        std::string text;
        for (const std::string& change : changes_) {
            text += change + "\n";
        }
        return text;
    }

    // Scripted choosers for the flows whose own chooser is not the case.
    std::optional<FileChooserRecorder> choosers;
    bool found_ = false;

protected:
    CZEV_Dlg* window_at_ = nullptr;
    QTimer poll_;
    QTimer sweep_;
    bool probing_ = false;
    QPointer<QWidget> target_;
    std::set<QWidget*> handled_;
    std::set<QWidget*> answeredAfter_;
    ProgramState before_;
    std::vector<std::string> changes_;
};

// A run of 50 records with its header, for the exports, and its choice.
void MakeRun(ModalDialogsTest& test, const std::string& dataPath)
{
    test.WriteFile(dataPath, export_test::EvenRun(100000, 100, 50));
    test.WriteFile(fs::path(dataPath).replace_extension(".hed").string(), export_test::HeaderText(12, 10));
    test.choosers.emplace();
    test.choosers->Choose(dataPath);
}

void NewLog(ModalDialogsTest& test, CZEV_Dlg& window, bool scriptedChooser)
{
    if (scriptedChooser) {
        test.choosers.emplace();
        fs::create_directories(test.Path("Data"));
        test.choosers->Choose(test.Path("Data/run.qvd"));
    }
    window.OnCommand(MenuId::NewLog, 0);
}

const std::vector<ModalCase>& Cases()
{
    static const std::vector<ModalCase> cases = {
        {"RecordingModeOfANewLog", "mainwnd/ZEVDlgCommands.cpp", "modeDialog.DoModal()",
         [](ModalDialogsTest& t, CZEV_Dlg& w) { NewLog(t, w, true); }, Is<CPRecordingMode>()},
        {"ChooserOfANewLog", "mainwnd/ZEVDlgCommands.cpp", "chooser.DoModal()",
         [](ModalDialogsTest& t, CZEV_Dlg& w) { NewLog(t, w, false); }, IsChooser},
        {"HeaderDialogOfANewLog", "mainwnd/ZEVDlgCommands.cpp", "headerDialog.DoModal()",
         [](ModalDialogsTest& t, CZEV_Dlg& w) { NewLog(t, w, true); }, Is<CHeaderDlg>()},
        {"HeaderDialogsLoadChooser", "ui/headerdlg/HeaderDlg.cpp", "chooser.DoModal()",
         [](ModalDialogsTest& t, CZEV_Dlg& w) { NewLog(t, w, true); }, IsChooser,
         [](ModalDialogsTest& t, QWidget& window) {
             auto* header = dynamic_cast<CHeaderDlg*>(&window);
             if (header == nullptr) {
                 return false;
             }
             t.choosers.reset();
             QPointer<CHeaderDlg> opened = header;
             QTimer::singleShot(0, [opened] {
                 if (!opened.isNull()) {
                     opened->OnLoad();
                 }
             });
             return true;
         }},
        {"RunChooserOfAReplay", "ui/dialogs/RunChooser.cpp", "chooser.DoModal()",
         [](ModalDialogsTest&, CZEV_Dlg& w) { w.OnCommand(MenuId::Open, 0); }, IsChooser},
        {"Seg2DepthRange", "mainwnd/ZEVDlgExports.cpp", "range.DoModal()",
         [](ModalDialogsTest& t, CZEV_Dlg& w) {
             MakeRun(t, t.Path("Runs/well.qvd"));
             w.OnCommand(MenuId::ExportSeg2, 0);
         },
         Is<CPSetDepthPlayer>()},
        {"LasExport", "mainwnd/ZEVDlgExports.cpp", "dialog.DoModal()",
         [](ModalDialogsTest& t, CZEV_Dlg& w) {
             t.choosers.emplace();
             w.OnCommand(MenuId::ExportLas, 0);
         },
         Is<CLasExport>()},
        {"LasOutputChooser", "export/LasExportDlg.cpp", "chooser.DoModal()",
         [](ModalDialogsTest&, CZEV_Dlg& w) { w.OnCommand(MenuId::ExportLas, 0); }, IsChooser,
         [](ModalDialogsTest&, QWidget& window) {
             auto* las = dynamic_cast<CLasExport*>(&window);
             if (las == nullptr) {
                 return false;
             }
             QPointer<CLasExport> opened = las;
             QTimer::singleShot(0, [opened] {
                 if (!opened.isNull()) {
                     opened->OnCommand(LasExportId::SelectOutput, 0);
                 }
             });
             return true;
         }},
        {"AboutBox", "mainwnd/ZEVDlg.cpp", "about.DoModal()",
         [](ModalDialogsTest&, CZEV_Dlg& w) {
             for (QAction* action : w.GetSystemMenu()->Popup()->actions()) {
                 if (action->text().contains("About")) {
                     action->trigger();
                 }
             }
         },
         Is<CAboutDlg>()},
        {"TechnicalTools", "mainwnd/ZEVDlg.cpp", "tools.DoModal()",
         [](ModalDialogsTest&, CZEV_Dlg& w) { w.OnCommand(kServiceShortcutCommand, kServiceShortcutValue); },
         Is<CTechnicalToolsDlg>()},
        {"DepthReset", "ui/depthpanel/DephtDlg.cpp", "setDepthDlg.DoModal()",
         [](ModalDialogsTest&, CZEV_Dlg& w) { w.depthPanel->OnCommand(DepthPanelId::SetDepth, 0); },
         Is<CPSetDepthDlg>()},
        {"PaletteSelector", "ui/depthpanel/DephtDlgTick.cpp", "dialog.DoModal()",
         [](ModalDialogsTest&, CZEV_Dlg& w) {
             DoubleClick(*w.depthPanel->GetDlgItem(DepthPanelId::PaletteStrip));
         },
         Is<CPaletteDlg>()},
        {"SondeImportChooser", "setup/PProbeSondes.cpp", "chooser.DoModal()",
         [](ModalDialogsTest&, CZEV_Dlg& w) { w.loggerSetup->ProbePage().OnBnClickedAdd(); }, IsChooser},
        {"PrintSetupOfNoWindow", "mainwnd/ZEVDlgScope.cpp", "ShowPrintSetupDialog(this",
         [](ModalDialogsTest&, CZEV_Dlg&) {
             std::string chosen;
             ShowPrintSetupDialog(nullptr, "", chosen);
         },
         [](QWidget& window) { return qobject_cast<QPrintDialog*>(&window) != nullptr; }},
        {"MessageBoxOnTheGuiThread",
         "",
         "",
         [](ModalDialogsTest&, CZEV_Dlg&) { AfxMessageBox("A box on the GUI thread"); },
         IsBox,
         {},
         true},
        {"MessageBoxOfAWorker",
         "",
         "",
         [](ModalDialogsTest&, CZEV_Dlg&) {
             std::atomic<bool> answered = false;
             std::thread worker([&] {
                 AfxMessageBox("A box of a worker");
                 answered = true;
             });
             WaitFor([&] { return answered.load(); });
             worker.join();
         },
         IsBox,
         {},
         true},
    };
    return cases;
}

TEST_P(ModalDialogsTest, InputToTheOtherWindowsRunsNothingWhileItIsUp)
{
    const ModalCase& c = GetParam();
    CZEV_Dlg& window = ShowProgram(c.realBoxes);
    Watch(window, c);
    c.open(*this, window);
    ASSERT_TRUE(found_) << c.name << " never came up";
    EXPECT_EQ(Changes(), "");
}

INSTANTIATE_TEST_SUITE_P(EveryModalWindow, ModalDialogsTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<ModalCase>& info) { return info.param.name; });

// The main window's own loop is the program's working life, not a dialog
// over another window.
const std::map<std::string, std::string> kMainWindowLoops = {
    {"app/ZEV.cpp", "mainWindow->DoModal()"},
    {"mainwnd/MainWindow.cpp", "dialog_->DoModal()"},
};

// Every call that runs a dialog modally, or the print setup, has its case:
// a new one without a case fails here.
TEST(ModalDialogsCoverage, EveryModalCallOfTheProgramHasItsCase)
{
    const fs::path src = fs::path(ZEV_SOURCE_DIR) / "src";
    const std::regex call(R"((\w+(\.|->))DoModal\(\)|ShowPrintSetupDialog\(\w+)");
    std::map<std::pair<std::string, std::string>, int> found;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const fs::path relative = fs::relative(entry.path(), src);
        if (!entry.is_regular_file() || *relative.begin() == "platform") {
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            for (std::sregex_iterator it(line.begin(), line.end(), call), end; it != end; ++it) {
                ++found[{relative.generic_string(), it->str()}];
            }
        }
    }
    ASSERT_FALSE(found.empty());
    std::map<std::pair<std::string, std::string>, int> listed;
    for (const ModalCase& c : Cases()) {
        if (*c.source != '\0') {
            ++listed[{c.source, c.call}];
        }
    }
    for (const auto& [file, text] : kMainWindowLoops) {
        ++listed[{file, text}];
    }
    for (const auto& [site, count] : found) {
        EXPECT_EQ(listed[site], count) << site.first << ": " << site.second << " has no case of its own";
    }
    for (const auto& [site, count] : listed) {
        EXPECT_EQ(found[site], count) << site.first << ": " << site.second << " is gone from the sources";
    }
}

} // namespace
