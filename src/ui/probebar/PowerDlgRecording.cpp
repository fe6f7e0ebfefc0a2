/*
 * Opens, syncs and closes the run's data file and keeps the header file's start and end keys in
 * line with it. StartRecording opens the file, attaches a syncer that hears of each accepted
 * write, and patches the start keys; StopRecording closes the file, waits briefly and patches the
 * end keys. The recording flag guards both ends, so starting twice opens nothing new and stopping
 * while idle does nothing.
 */
#include <thread>

#include "app/BlockSnapshots.h"
#include "app/RunFileSyncer.h"
#include "app/RunFiles.h"
#include "app/ZEV.h"
#include "header/HeaderPatches.h"
#include "platform/FileTroubleText.h"
#include "platform/MessageBox.h"
#include "platform/RegularFile.h"
#include "resources/IconIds.h"
#include "resources/ProbeControlIds.h"
#include "stream/RunFileReader.h"
#include "stream/ToolsStream.h"
#include "ui/probebar/PowerDlg.h"

using namespace ProbeControlId;

bool CPowerDlg::StartRecording()
{
    // Only a failed open returns false. With the sonde unpowered, no link or a recording already
    // running, nothing is opened and the result is still true.
    bool opened = true;
    theApp.run.elapsedMs = 0;
    theApp.run.elapsedMsCopy = 0;
    AppStateFlags& flags = *theApp.pStateFlags;
    flags.playerRunning = false;
    if (flags.recording) {
        flags.recordingSuspended = false;
    }
    if (shownPowered_ && theApp.link.linkState >= 1 && !flags.recording) {
        // Kept in a member so that StopRecording closes the run in the mode it was opened with,
        // even if the parameters have changed since.
        recordingMode_ = SnapshotParams().recordingMode;
        opened = OpenRunDataFile(recordingMode_ == RecModeStacking);
        if (opened) {
            theApp.run.elapsedRef = CZEV_App::SteadyNowNs();
            theApp.run.firstRecordPending = true;
            flags.recording = true;
            // Stays set until the start keys, depth marks and frame counters are ready, then is
            // cleared as the last step.
            flags.recordingSuspended = true;
            flags.logPrepared = true;
            paused_ = false;
            const RunFileNames names = SplitRunPath(SnapshotPaths().dataPath);
            host_.SetMainStatusText("Data file : " + names.runName + "." + names.extension);
            PatchStartKeys();
            endDepth_.Start(SnapshotPaths().headerPath, EndDepthWriter::Clock::now());
            const double live = SnapshotAcqState().liveDepth;
            // Starts at the live depth because PatchEndKeys writes this value as the end of the
            // run, even if no record has moved it.
            theApp.run.lastWrittenDepth = live;
            theApp.run.lastLogPointDepth = live;
            theApp.run.validFrameCount = 0;
            theApp.run.errorFrameCount = 0;
            host_.ResetDisplays(true, true);
            flags.recordingSuspended = false;
        }
    }
    EnableDlgItem(Stop, true);
    return opened;
}

bool CPowerDlg::OpenRunDataFile(bool stacking)
{
    RunDataFile& file = *theApp.pDataFile;
    const std::string path = SnapshotPaths().dataPath;
    if (!file.Open(path, stacking, RunFileWholeRecordsEnd)) {
        AfxMessageBox(file.FoundNoRegularFile()
                          ? NotRegularFileText(path)
                          : FileTroubleText("Trouble opening file.", path, file.LastError()),
                      MB_ICONSTOP);
        return false;
    }
    if (const std::string notice = file.CutNotice(); !notice.empty()) {
        AfxMessageBox(notice, MB_ICONEXCLAMATION);
    }
    syncer_ = std::make_unique<RunFileSyncer>([&file] { return file.SyncToDisk(); });
    // The observer holds a bare pointer to the syncer, so it must be removed before syncer_ is
    // reset, as CloseRunDataFile does.
    file.SetWriteObserver([syncer = syncer_.get()] { syncer->RecordAccepted(); });
    return true;
}

void CPowerDlg::PatchStartKeys()
{
    WellHeaderBlock header;
    AcquisitionParams params = SnapshotParams();
    {
        const BlocksLock lock;
        WellHeaderBlock& block = theApp.WellHeader(lock);
        // Time mode stores the interval as it is; other modes store ten times the depth interval,
        // so 5 becomes 50.
        block.step = params.recordingMode == RecModeTime ? params.timeInterval : params.depthInterval * 10;
        header = block;
    }
    PatchHeaderStartKeys(SnapshotPaths().headerPath, SnapshotAcqState().liveDepth,
                         HeaderStepFor(header.LogMode, params.timeInterval, params.depthInterval));
}

void CPowerDlg::StopRecording()
{
    if (!theApp.pStateFlags->recording) {
        return;
    }
    if (const std::string error = CloseRunDataFile(); !error.empty()) {
        AfxMessageBox(FileTroubleText("Trouble closing file.", SnapshotPaths().dataPath, error) +
                          "\nThe end of the run may be missing.",
                      MB_ICONSTOP);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    PatchEndKeys(recordingMode_ == RecModeStacking);
}

std::string CPowerDlg::EndFailedRecording()
{
    // Gives the error text back to the caller and shows no box; the end keys are not patched on
    // this path.
    return CloseRunDataFile();
}

std::string CPowerDlg::CloseRunDataFile()
{
    theApp.pStateFlags->recording = false;
    RunDataFile& file = *theApp.pDataFile;
    // The order matters: first no more calls into the syncer, then the syncer stops, and only then
    // is the file it syncs closed. An empty result means the close succeeded.
    file.SetWriteObserver({});
    if (syncer_) {
        syncer_->Stop();
        syncer_.reset();
    }
    return file.Close() ? std::string() : file.LastError();
}

void CPowerDlg::PatchEndKeys(bool stacking)
{
    PatchHeaderEndKeys(SnapshotPaths().headerPath, theApp.run.lastWrittenDepth.load(),
                       theApp.run.elapsedMsCopy.load(),
                       stacking ? std::optional<std::int32_t>(theApp.run.stackCount.load()) : std::nullopt);
    if (!stacking) {
        return;
    }
    host_.AutoPrintScope();
    {
        const BlocksLock lock;
        // A stacking run leaves the mode at time again, and the lock is released before the
        // command is sent.
        theApp.Params(lock).recordingMode = RecModeTime;
    }
    host_.SendCmd8();
}

void CPowerDlg::OnStackingComplete()
{
    // Stops first, so the file is closed before the box waits for the operator.
    OnBnClickedStop();
    AfxMessageBox(g_msgEndOfRecord, MB_ICONINFORMATION);
}
