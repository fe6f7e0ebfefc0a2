#include <filesystem>
#include <system_error>

#include "app/FreeHelpers.h"
#include "app/RunFiles.h"
#include "app/ZEV.h"
#include "header/HeaderFileReader.h"
#include "header/RunHeaderCheck.h"
#include "mainwnd/ZEVDlg.h"
#include "platform/EventFilters.h"
#include "platform/FileChooser.h"
#include "platform/GuiWait.h"
#include "platform/MessageBox.h"
#include "platform/RegularFile.h"
#include "platform/WaitCursor.h"
#include "platform/WindowPlacement.h"
#include "platform/WorkerThread.h"
#include "resources/Menus.h"
#include "settings/AtomicFile.h"
#include "settings/Ini.h"
#include "setup/PropertyLoggerDlg.h"
#include "ui/depthlog/DrawerKWBCtrl.h"
#include "ui/depthpanel/DephtDlg.h"
#include "ui/dialogs/RecordingModeDlg.h"
#include "ui/dialogs/RunChooser.h"
#include "ui/headerdlg/HeaderDlg.h"

namespace fs = std::filesystem;

namespace {

// The probe-control bar's Stop, which also ends a replay.
constexpr int kPlayerStop = 905;
constexpr int kSetupButton = 133;
// The Linux stand-in for the fixed temporary folder of the run paths.
const char* const kRunTempDir = "/tmp";
// Room for the largest spectrum block a record can hold.
constexpr std::size_t kReplayBlockBytes = 16 * 1024;

// Loaded, a run that cannot be read or holds nothing would light the
// transport buttons and then play nothing without a word.
bool RunCanBeReplayed(const std::string& path)
{
    if (!ConfirmReadableFile(path)) {
        return false;
    }
    std::error_code sizeError;
    if (fs::file_size(path, sizeError) == 0 && !sizeError) {
        AfxMessageBox("The run data file holds no record: nothing to replay.", MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

// Nothing of a new run is written unless both its files can be: a header
// beside a run that cannot be recorded would pass for a run.
bool RunTargetsWritable(const PathSettings& paths)
{
    return ConfirmWritableTarget(paths.dataPath, "Trouble opening file.") &&
           ConfirmWritableTarget(paths.headerPath, "Trouble writing file.");
}

bool FolderExists(const std::string& folder)
{
    std::error_code error;
    return !folder.empty() && fs::is_directory(folder, error);
}

// The record writer and the player read the run's paths meanwhile: they are
// set together, under the blocks' lock.
void SetRunPaths(const RunFileNames& names, const std::string& dataPath, const std::string& headerPath)
{
    UpdatePaths([&](PathSettings& paths) {
        paths.dataFolder = names.folder;
        paths.dataFileName = names.runName + ".qvd";
        paths.headerPath = headerPath;
        paths.dataPath = dataPath;
        paths.tempDir = kRunTempDir;
    });
}

} // namespace

void CZEV_Dlg::OnCommand(int id, std::intptr_t value)
{
    switch (id) {
    case MenuId::Open:
        theApp.pStateFlags->playerRunning = false;
        theApp.pStateFlags->playerMode = false;
        if (theApp.link.sondePowered) {
            AfxMessageBox("Sonde must be switched Off before entering in Replay Mode.", MB_ICONSTOP);
        } else {
            OpenReplayFile();
        }
        break;
    case MenuId::NewLog:
        if (!theApp.pStateFlags->recording) {
            StartNewLog();
        }
        break;
    case MenuId::Exit:
        if (ConfirmExit()) {
            EndDialog(IDCANCEL);
        }
        break;
    case kServiceShortcutCommand:
        OnServiceShortcut(value);
        break;
    case MenuId::ExportLas:
        if (theApp.link.sondePowered) {
            AfxMessageBox("Sonde must be switched Off before export file.", MB_ICONSTOP);
            break;
        }
        if (theApp.pStateFlags->playerMode) {
            StopPlayer();
        }
        OnExportLas();
        break;
    case MenuId::ExportSeg2:
        OnExportSEG2();
        break;
    case MenuId::ExtendedScope:
        ToggleScopeWindow();
        break;
    case MenuId::PrintScopePicture:
        if (scope) {
            scope->PrintScope(false);
        }
        break;
    case MenuId::StackingAutoPrint:
        OnStackingAutoPrint();
        break;
    case MenuId::SetPrinter:
        OnSetPrinter();
        break;
    case kSetupButton:
    case MenuId::Communication:
        ShowLoggerSetup();
        break;
    default:
        break;
    }
    CDialogExt::OnCommand(id, value);
}

void CZEV_Dlg::ShowLoggerSetup()
{
    if (!loggerSetup) {
        return;
    }
    loggerSetup->RestorePlacement();
    loggerSetup->show();
}

void CZEV_Dlg::StopPlayer()
{
    SendCommand(g_published.hwndPowerPanel, kPlayerStop);
    DoEvents();
}

bool CZEV_Dlg::ConfirmExit()
{
    if (!theApp.link.powerOffDone) {
        DoEvents();
        SleepPumping(std::chrono::milliseconds(10));
    }
    if (theApp.link.linkState > 16) {
        if (theApp.link.sondePowered) {
            AfxMessageBox("Sonde must be switched off before leaving program.", MB_ICONSTOP);
            return false;
        }
        if (AfxMessageBox("The sonde is probably powered on. Do you want to close the application ?",
                          MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
            return false;
        }
        SleepPumping(std::chrono::milliseconds(1000));
    }
    if (theApp.pStateFlags->playerMode) {
        StopPlayer();
    }
    if (scope) {
        scope->OnClose();
    }
    theApp.link.exitRequested = true;
    theApp.endProcessDlg.ShowWindow(true);
    DoEvents();
    SleepPumping(std::chrono::milliseconds(50));

    theApp.pWindowStates->mainWindow = GetWindowPlacement(*this);
    prefs.Save();
    DoEvents();
    SleepPumping(std::chrono::milliseconds(500));

    theApp.endProcessDlg.SetText("Ending USB process ... wait");
    DoEvents();
    if (theApp.link.usbAvailable && theApp.link.linkConnected.exchange(false)) {
        UnblockAndWait(theApp.threads.pReceiveThread.load(), std::chrono::milliseconds(2000));
    }
    if (statusTimer_ != 0) {
        KillTimer(kStatusTimer);
        statusTimer_ = 0;
    }
    DoEvents();
    return true;
}

void CZEV_Dlg::OpenReplayFile()
{
    const std::optional<std::string> chosen = ChooseRunToRead("Zevoran (*.qvd)|*.qvd||", this);
    if (!chosen) {
        return;
    }
    const std::string& path = *chosen;
    if (RefuseSpecialFile(path)) {
        DisablePlayerButtons();
        return;
    }
    const RunFileNames names = SplitRunPath(path);
    const std::optional<std::string> headerPath = HasRunExtension(path) ? FindRunHeader(path) : std::nullopt;
    if (headerPath && RefuseSpecialFile(*headerPath)) {
        DisablePlayerButtons();
        return;
    }
    if (!headerPath) {
        if (FileExists(path)) {
            AfxMessageBox("I not find header file : " + names.runName + ".hed !!!");
        } else {
            AfxMessageBox("Data file not present.");
        }
        DisablePlayerButtons();
        return;
    }
    const std::string refusal = RunHeaderRefusal(*headerPath);
    if (!refusal.empty()) {
        AfxMessageBox(refusal);
        DisablePlayerButtons();
        return;
    }
    CIni headerFile(*headerPath, "General", 1);
    const HeaderFileState headerState = InspectHeaderFile(headerFile);
    if (headerState != HeaderFileState::Complete) {
        // A file refused for its size has been reported by the reader already.
        if (headerState != HeaderFileState::TooLarge) {
            AfxMessageBox("Invalid Header File !!!\n" + names.runName + ".hed");
        }
        DisablePlayerButtons();
        return;
    }
    if (!RunCanBeReplayed(path)) {
        DisablePlayerButtons();
        return;
    }
    {
        WaitCursor wait;
        SetRunPaths(names, path, *headerPath);
        prefs.Save();
    }
    if (header.ReadHeaderFile(*headerPath)) {
        DisablePlayerButtons();
        return;
    }
    LoadReplayRun(names.runName);
}

void CZEV_Dlg::LoadReplayRun(const std::string& runName)
{
    WellHeaderBlock run;
    {
        const BlocksLock lock;
        run = theApp.WellHeader(lock);
    }
    // The player paces by the step and the image scales by the scale: a run
    // whose header has neither could only play wrong.
    if (run.step <= 0 || run.Scale <= 0) {
        AfxMessageBox("Invalid Header File !!!\n" + runName + ".hed: step and scale must be above 0.");
        DisablePlayerButtons();
        return;
    }
    statusBar.SetText(0, "Data file : " + runName + ".qvd");
    theApp.pStateFlags->replayMode = true;
    theApp.run.readPos = 0;
    {
        const BlocksLock lock;
        theApp.AcqState(lock).replayDepth = run.Startdepth / 1000.0;
    }
    ResetDisplays(true, true);
    EnablePlayerButtons();
    std::vector<std::uint8_t> block1(kReplayBlockBytes), block2(kReplayBlockBytes), block3(kReplayBlockBytes);
    ReplayedValues shown;
    if (stream_.ReadDataLineInFileZEV(theApp.run.readPos, block1, block2, block3, &shown)) {
        DisplayReplaySample(shown, block1);
        // After the first record is shown, so that the image starts empty
        // while the other displays show it.
        HandToGui([this] {
            if (drawer) {
                drawer->ClearImage();
            }
        });
    }
    theApp.run.readPos = 0;
    if (depthPanel) {
        depthPanel->PutDataOnScreen();
    }
}

bool CZEV_Dlg::StartRecording()
{
    return power == nullptr || power->StartRecording();
}

void CZEV_Dlg::EnablePlayerButtons()
{
    if (power) {
        power->EnablePlayerButtons();
    }
}

void CZEV_Dlg::DisablePlayerButtons()
{
    if (power) {
        power->DisablePlayerButtons();
    }
}

void CZEV_Dlg::StartNewLog()
{
    theApp.run.newLogSetup = true;
    theApp.run.firstRecordPending = true;
    if (SelectNewLogFile()) {
        CHeaderDlg headerDialog(nullptr, &logo);
        headerDialog.DoModal();
        usb.SendCmd8();
        // No recording without its header: the operator has been told why.
        const PathSettings paths = SnapshotPaths();
        if (RunTargetsWritable(paths)) {
            WriteHeaderAndRecord(paths.headerPath);
        }
    }
    theApp.run.newLogSetup = false;
}

void CZEV_Dlg::WriteHeaderAndRecord(const std::string& headerPath)
{
    FileBefore headerBefore;
    const bool kept = KeepFileBefore(headerPath, headerBefore);
    if (!header.WriteHeaderFile(headerPath)) {
        return;
    }
    const bool wasPrepared = theApp.pStateFlags->logPrepared.exchange(true);
    if (StartRecording()) {
        return;
    }
    // A header beside a run that could not be opened would pass for a run.
    theApp.pStateFlags->logPrepared = wasPrepared;
    if (kept) {
        PutFileBack(headerPath, headerBefore);
    }
}

// Also the depth panel's display variant, which sends the mode at once.
void CZEV_Dlg::RunRecordingModeDialog()
{
    CPRecordingMode modeDialog(this);
    modeDialog.sendCmd8 = [this] { usb.SendCmd8(); };
    modeDialog.resetDisplays = [this] { ResetDisplays(true, true); };
    modeDialog.DoModal();
}

bool CZEV_Dlg::SelectNewLogFile()
{
    RunRecordingModeDialog();
    prefs.LoadSondes();
    PathSettings paths = SnapshotPaths();
    bool folderFound = false;
    {
        WaitCursor wait;
        folderFound = FolderExists(paths.dataFolder);
    }
    if (paths.dataFolder.size() < 4) {
        const std::string folder = paths.programFolder + "Data/";
        std::error_code error;
        fs::create_directories(folder, error);
        paths.dataFolder = folder;
        UpdatePaths([&](PathSettings& shared) { shared.dataFolder = folder; });
    }
    const bool proposeRun = folderFound && FileExists(paths.dataPath);
    CFileDialog chooser(false, ".qvd", proposeRun ? paths.dataPath : "*.qvd", OFN_HIDEREADONLY,
                        "KWB Sonde File (*.qvd)|*.qvd||", this);
    if (folderFound) {
        chooser.SetInitialFolder(paths.dataFolder);
    }
    if (chooser.DoModal() != IDOK) {
        bool stacking = false;
        {
            const BlocksLock lock;
            stacking = theApp.Params(lock).recordingMode == RecModeStacking;
            if (stacking) {
                theApp.Params(lock).recordingMode = RecModeTime;
            }
        }
        if (stacking) {
            usb.SendCmd8();
        }
        return false;
    }
    const RunFileNames names = SplitRunPath(chooser.GetPathName());
    const std::string runPath = names.folder + names.runName + ".qvd";
    const std::string headerPath = names.folder + names.runName + ".hed";
    // A pipe would hold the recording's open for good and a device would take
    // the run without a word: refused before the header is asked for.
    if (RefuseSpecialFile(runPath) || RefuseSpecialFile(headerPath)) {
        return false;
    }
    if (FileExists(runPath)) {
        if (AfxMessageBox("Same file name exist, do you want replace this ?",
                          MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
            return false;
        }
        std::error_code error;
        if (!fs::remove(runPath, error) || error) {
            AfxMessageBox("File protected, not possible to replace this ?", MB_ICONSTOP);
            return false;
        }
        fs::remove(headerPath, error);
    }
    // Every path of the new run is set before the settings are saved, so the
    // configuration never names the old run's data beside the new header.
    SetRunPaths(names, runPath, headerPath);
    prefs.Save();
    return true;
}
