/*
 * Takes the operator from choosing a recorded run to writing its LAS file. A chosen run passes
 * file and header checks, then its loaded description is kept and the controls are filled from the
 * settings. Start gathers the controls into one options object and hands it to the exporter with
 * that description. The exporter reports back through callbacks that pump events, so a busy flag
 * turns commands and closing away until it returns.
 */
#include "export/LasExportDlg.h"

#include <QProgressBar>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "app/FreeHelpers.h"
#include "app/RunFiles.h"
#include "app/ZEV.h"
#include "export/LasRunLoader.h"
#include "export/LasTexts.h"
#include "header/Header.h"
#include "header/RunHeaderCheck.h"
#include "link/LinkStatusBar.h"
#include "platform/ArrowScrollBar.h"
#include "platform/FileChooser.h"
#include "platform/FileTroubleText.h"
#include "platform/MessageBox.h"
#include "platform/RegularFile.h"
#include "platform/WaitCursor.h"
#include "resources/IconIds.h"
#include "resources/Icons.h"
#include "resources/LasExportIds.h"
#include "ui/dialogs/RunChooser.h"

using namespace LasExportId;

namespace {

const char* const kExportFailedStatus = "export file failled...";
const char* const kNoOutputText = "*** N/A ***";

// Callers append "las.tmp" directly, so the folder must already end with its separator.
std::string ProgramFolder()
{
    return SnapshotPaths().programFolder;
}

} // namespace

CLasExport::CLasExport(LasExportHost host, QWidget* parent)
    : CDialogExt(kLasExportTemplateId, parent), host_(host)
{
}

bool CLasExport::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    icon_ = LoadIconResource(IconId::LasExport);
    setWindowIcon(icon_);
    for (const WindowControls& window : kWindows) {
        for (int id : {window.startSpin, window.endSpin}) {
            if (auto* spin = qobject_cast<ArrowScrollBar*>(GetDlgItem(id))) {
                spin->SetScrollRange(id, id);
            }
        }
    }
    for (int i = 0; i < kLasWindows; ++i) {
        ShowWindowBounds(i);
    }
    return true;
}

void CLasExport::OnCommand(int id, std::intptr_t value)
{
    // Event pumping during an export can deliver a command here; handling it could load another
    // run or start a second export inside the first.
    if (exporting_) {
        return;
    }
    switch (id) {
    case SelectInput:
        LoadFileToExport();
        return;
    case SelectOutput:
        SelectOutputFile();
        return;
    case Start:
        OnBnClickedStart();
        return;
    case LogSpeed:
    case NaturalGamma:
    case Temp:
        OnCurveBox(id);
        return;
    default:
        break;
    }
    // Energy window boxes have no case of their own: their id is looked up in the window table,
    // and a negative index means the id belongs to none of them.
    if (const int window = WindowWith(&WindowControls::box, id); window >= 0) {
        OnWindowBox(window);
        return;
    }
    CDialogExt::OnCommand(id, value);
}

// An export under way holds the dialog: it pumps events, and closing now
// would pull the window out from under it.
void CLasExport::OnCancel()
{
    if (!exporting_) {
        CDialogExt::OnCancel();
    }
}

// Goes through OnCancel so that closing the window is held back during an export just as
// cancelling is.
void CLasExport::OnClose()
{
    OnCancel();
}

void CLasExport::LoadFileToExport()
{
    tmpPath_ = ProgramFolder() + "las.tmp";
    // Cancelling this chooser leaves an already loaded run, its paths and its controls as they
    // were.
    const std::optional<std::string> chosen = ChooseRunToRead("Zevoran File (*.qvd)|*.qvd||", this);
    if (!chosen) {
        return;
    }
    std::string headerPath;
    if (!AcceptRun(*chosen, headerPath)) {
        return;
    }
    // An exception from reading the header or the run ends in the same message and reset as a
    // refused header, so it does not leave the event handler.
    try {
        WellHeaderBlock header;
        if (!ReadRunHeader(headerPath, header)) {
            return;
        }
        // Filled locally and copied to the member only after a complete load, so a failed load
        // cannot leave half a description there.
        LasRunInfo info;
        switch (LoadLasRunFile(inputPath_, header, info)) {
        case LasLoadStatus::CannotOpen:
            // The error text comes from errno as the loader left it, so no call that may change
            // errno belongs between the load and this message.
            AfxMessageBox(
                FileTroubleText("Trouble opening file.\nFile corrupt or bussy !!!\nExport file failled... ",
                                inputPath_, std::strerror(errno)),
                MB_ICONSTOP);
            ResetControls();
            return;
        case LasLoadStatus::Invalid:
            AfxMessageBox(kLasInvalidRunText, MB_ICONEXCLAMATION);
            ResetControls();
            return;
        case LasLoadStatus::Loaded:
            break;
        }
        info_ = info;
        ShowLoadedRun();
    } catch (const std::exception&) {
        ExportFailedOnLoad("Invalid file log !!!\nExport file failled...", MB_ICONEXCLAMATION);
    }
}

// The names and paths of a run with its header beside it; the output goes
// into a "LAS" folder beside the run.
bool CLasExport::AcceptRun(const std::string& path, std::string& headerPath)
{
    const RunFileNames names = SplitRunPath(path);
    // The header is searched for only when the file has the run extension; a file with another
    // extension therefore ends in the missing header message below, if it exists.
    const std::optional<std::string> header = HasRunExtension(path) ? FindRunHeader(path) : std::nullopt;
    // Special files are refused before anything is shown or stored, so a refusal keeps the
    // previous names and paths.
    if (RefuseSpecialFile(path) || (header && RefuseSpecialFile(*header))) {
        return false;
    }
    if (!header) {
        AfxMessageBox(FileExists(path) ? "I not find header file : " + names.runName + ".hed !!!"
                                       : std::string("Data file not present."),
                      MB_ICONEXCLAMATION);
        return false;
    }
    headerPath = *header;
    SetDlgItemText(InputName, names.runName + ".qvd");
    SetDlgItemText(OutputName, names.runName + ".las");
    inputPath_ = path;
    outputPath_ = names.folder + "LAS/" + names.runName + ".las";
    // A folder that already exists is no error, and a failure to create it does not stop the run
    // from being loaded.
    std::error_code ignored;
    std::filesystem::create_directories(names.folder + "LAS", ignored);
    return true;
}

bool CLasExport::ReadRunHeader(const std::string& headerPath, WellHeaderBlock& header)
{
    const std::string refusal = RunHeaderRefusal(headerPath);
    if (!refusal.empty()) {
        ExportFailedOnLoad(refusal, MB_ICONEXCLAMATION);
        return false;
    }
    // ReadHeaderFile returns true on failure, the reverse of this function's own result.
    if (host_.header.ReadHeaderFile(headerPath)) {
        ExportFailedOnLoad("Invalid Header File !!!\nExport file failled...", MB_ICONEXCLAMATION);
        return false;
    }
    // The header is taken from the application's shared block, which may be touched only under the
    // lock. Copying it lets the loader work on it after the lock is released.
    const BlocksLock lock;
    header = theApp.WellHeader(lock);
    return true;
}

// The status pane is optional, but the message and the reset happen either way. The controls are
// reset only after the operator has answered the message.
void CLasExport::ExportFailedOnLoad(const std::string& message, unsigned icon)
{
    if (host_.statusBar) {
        host_.statusBar->SetPaneText(0, kExportFailedStatus);
    }
    AfxMessageBox(message, icon);
    ResetControls();
}

void CLasExport::ShowLoadedRun()
{
    runLoaded_ = true;
    SetDlgItemText(LogSpeed, "Log Speed");
    SetDlgItemText(NaturalGamma, "Natural Gamma");
    const std::pair<int, std::int32_t> curves[] = {{LogSpeed, g_settings.useSpeed},
                                                   {NaturalGamma, g_settings.useNaturalGamma},
                                                   {Temp, g_settings.useTemp}};
    // Only a stored value of exactly 1 ticks a box; any other number leaves it clear.
    for (const auto& [id, use] : curves) {
        EnableDlgItem(id, true);
        CheckDlgButton(id, use == 1 ? 1 : 0);
    }
    for (int i = 0; i < kLasWindows; ++i) {
        EnableDlgItem(kWindows[i].box, true);
        CheckDlgButton(kWindows[i].box, g_settings.useWindCps[static_cast<std::size_t>(i)] == 1 ? 1 : 0);
        OnWindowBox(i);
    }
    for (int id : {ReverseDepth, FromDepth, ToDepth, Start}) {
        EnableDlgItem(id, true);
    }
    // Must follow the ticking of the boxes above: CollectOptions reads them from the dialog, and
    // the ticked curves decide the measure points that the depth view is built from.
    shown_ = WholeRunView(info_, TickedMeasurePoints(CollectOptions()));
    // Each newly loaded run starts with its whole depth range selected, replacing the entries made
    // for the previous run.
    fromDepth_ = shown_.first;
    toDepth_ = shown_.last;
    SetDlgItemText(Interval, std::to_string(shown_.intervalMm));
    ShowDepths();
}

// A save chooser: the operator may name a file that does not exist yet, and
// Start asks before an existing one is replaced.
void CLasExport::SelectOutputFile()
{
    const std::string programFolder = ProgramFolder();
    tmpPath_ = programFolder + "las.tmp";
    const std::string folder = SnapshotPaths().dataFolder;
    // The current output is proposed only if it exists on disk; otherwise the chooser opens with
    // the "*.las" pattern.
    const bool proposeCurrent = !outputPath_.empty() && FileExists(outputPath_);
    CFileDialog chooser(false, ".las", proposeCurrent ? outputPath_ : "*.las", OFN_HIDEREADONLY,
                        "Log ASCII Standard(*.las)|*.las||", this);
    chooser.SetInitialFolder(folder.empty() ? programFolder : folder);
    if (chooser.DoModal() == IDOK) {
        SetDlgItemText(OutputName, chooser.GetFileName());
        outputPath_ = chooser.GetPathName();
        // A name alone is not enough to export, so Start stays disabled until a run has been
        // loaded.
        EnableDlgItem(Start, runLoaded_);
        return;
    }
    // Cancelling drops the earlier output path as well, so Start is disabled until an output is
    // chosen or a run is loaded again.
    outputPath_.clear();
    SetDlgItemText(OutputName, kNoOutputText);
    EnableDlgItem(Start, false);
}

void CLasExport::OnBnClickedStart()
{
    if (!CollectOptions().AnyCurve()) {
        AfxMessageBox("You must at least choose a channel !!!", MB_ICONEXCLAMATION);
        return;
    }
    GenerateLASFormatFile();
}

// An existing file is only replaced once the new one is whole, so that a
// failed export leaves it as it was.
void CLasExport::GenerateLASFormatFile()
{
    // Collected once, so the checks, the question and the export all work with the same paths and
    // choices.
    const LasExportOptions options = CollectOptions();
    // Told before the run is read: a pipe or a device is no file to export
    // to, and a folder cannot be replaced by one.
    if (!ConfirmWritableTarget(options.outputPath, kLasWriteFailedText)) {
        return;
    }
    // No is the default button, so pressing Enter by reflex keeps the existing file.
    if (FileExists(options.outputPath) &&
        AfxMessageBox("Same file name exist, do you want replace this ?",
                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
        AfxMessageBox("Migration to LAS file aborted. ", MB_ICONINFORMATION);
        return;
    }
    // Removes a temporary file left by an earlier export. The error is ignored because usually
    // there is nothing to remove.
    std::error_code ignored;
    std::filesystem::remove(options.tmpPath, ignored);
    lastResult_ = RunExport(options);
    AfxMessageBox(lastResult_.message, lastResult_.icon);
}

LasExportOptions CLasExport::CollectOptions() const
{
    LasExportOptions options;
    options.inputPath = inputPath_;
    options.outputPath = outputPath_;
    // The path is empty until one of the choosers has been opened, so the same default is built
    // here.
    options.tmpPath = tmpPath_.empty() ? ProgramFolder() + "las.tmp" : tmpPath_;
    options.fromDepth = fromDepth_;
    options.toDepth = toDepth_;
    options.reverseDepth = IsDlgButtonChecked(ReverseDepth) == 1;
    options.useSpeed = IsDlgButtonChecked(LogSpeed) == 1;
    options.useNaturalGamma = IsDlgButtonChecked(NaturalGamma) == 1;
    options.useTemp = IsDlgButtonChecked(Temp) == 1;
    for (std::size_t i = 0; i < kLasWindows; ++i) {
        options.useWindCps[i] = IsDlgButtonChecked(kWindows[i].box) == 1;
        // The bounds come from the settings rather than from the dialog's texts, and they are
        // copied for unticked windows too.
        options.windStartCps[i] = g_settings.windStartCps[i];
        options.windEndCps[i] = g_settings.windEndCps[i];
    }
    return options;
}

// Progress pumps the events, so the window repaints and answers while the
// run is read; SetBusy holds every control meanwhile.
LasExportResult CLasExport::RunExport(const LasExportOptions& options)
{
    WaitCursor wait;
    SetBusy(true);
    LasExportCallbacks callbacks;
    // No is the default here as well, so Enter carries on past the gap instead of cutting the
    // export short.
    callbacks.stopAtGap = [] {
        return AfxMessageBox(kLasGapQuestionText, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
    };
    callbacks.progress = [this](LasExportStage stage, std::int64_t done, std::int64_t total) {
        ShowProgress(stage, done, total);
        DoEvents();
    };
    LasExportResult result = ExportLasRunFile(info_, options, callbacks);
    SetBusy(false);
    return result;
}

// Reading the run is the first half of the bar, writing the file the second.
void CLasExport::ShowProgress(LasExportStage stage, std::int64_t done, std::int64_t total)
{
    // The progress bar is optional, and a total of zero would otherwise be divided by below.
    if (!host_.progress || total <= 0) {
        return;
    }
    // With 300 of 400 done, half is 37: the bar shows 37 while reading and 87 while writing. The
    // cap keeps a count beyond the total from running out of its half.
    const auto half = static_cast<int>(std::min<std::int64_t>(done * 50 / total, 50));
    host_.progress->setValue(stage == LasExportStage::Reading ? half : 50 + half);
}

void CLasExport::SetBusy(bool busy)
{
    // The flag and the disabled controls take effect even without a progress bar, since the guards
    // against commands and closing depend on them.
    exporting_ = busy;
    Client()->setEnabled(!busy);
    if (!host_.progress) {
        return;
    }
    host_.progress->setRange(0, 100);
    host_.progress->reset();
    host_.progress->setVisible(busy);
    if (busy) {
        // After reset the bar holds no progress value at all, so 0 is set to make it start at an
        // actual 0 percent.
        host_.progress->setValue(0);
    }
}
