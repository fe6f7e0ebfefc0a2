#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressBar>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "app/ZEV.h"
#include "export/LasExportDlg.h"
#include "export/Seg2Messages.h"
#include "export/Seg2RecordSource.h"
#include "export/SetDepthPlayerDlg.h"
#include "header/RunHeaderCheck.h"
#include "mainwnd/ZEVDlg.h"
#include "platform/FileTroubleText.h"
#include "platform/MessageBox.h"
#include "platform/RegularFile.h"
#include "ui/dialogs/RunChooser.h"

namespace {

// The window repaints and its timers run during an export, but takes no
// clicks or keys: a second export or a replay must not start under it.
void PumpWithoutInput()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

unsigned OutcomeIcon(Seg2Outcome outcome)
{
    return outcome == Seg2Outcome::CannotCreate ? MB_ICONSTOP : MB_ICONEXCLAMATION;
}

// The progress bar stands in the status bar's place while the file is written.
// `error` keeps the system's reason of a file that could not be created.
Seg2Outcome WriteSeg2WithProgress(CZEV_Dlg& window, Seg2FileRecordSource& source, const Seg2RunScan& scan,
                                  const Seg2RunFiles& files, const Seg2HeaderKeys& keys,
                                  Seg2Selection selection, int& error)
{
    if (window.progress) {
        window.progress->setRange(0, 100);
        window.progress->setValue(0);
        window.progress->show();
    }
    window.statusBar.hide();
    PumpWithoutInput();
    const Seg2Outcome outcome =
        WriteSeg2File(source, scan, selection, keys, files.title, files.outputPath, [&window](int percent) {
            if (window.progress) {
                window.progress->setValue(percent);
            }
            PumpWithoutInput();
        });
    error = errno;
    window.statusBar.show();
    if (window.progress) {
        window.progress->hide();
    }
    return outcome;
}

void ExportSeg2Run(CZEV_Dlg& window, Seg2FileRecordSource& source, const Seg2RunFiles& files,
                   const Seg2HeaderKeys& keys)
{
    Seg2RunScan scan = ScanSeg2Run(source);
    if (scan.traces.empty()) {
        const Seg2Outcome outcome = scan.records == 0 ? Seg2Outcome::NoRecord : Seg2Outcome::NoSpectrum;
        AfxMessageBox(Seg2OutcomeMessage(outcome), OutcomeIcon(outcome));
        window.statusBar.SetText(0, g_seg2StatusFailed);
        return;
    }
    CPSetDepthPlayer range(Seg2DepthSpanOf(scan, keys));
    range.DoModal();
    if (!range.Selection() && !range.AllChosen()) {
        window.statusBar.SetText(0, "");
        return;
    }
    // A range past the traces the scan checked is checked now; a damaged
    // record on the way may leave nothing of it.
    scan = Seg2ScanHolding(source, scan, Seg2TraceRange(range.Selection(), scan.traceCount));
    const Seg2Selection selection = Seg2TraceRange(range.Selection(), scan.traceCount);
    if (selection.count == 0) {
        AfxMessageBox(Seg2DamageWarning(scan), MB_ICONEXCLAMATION);
        window.statusBar.SetText(0, g_seg2StatusFailed);
        return;
    }
    int error = 0;
    const Seg2Outcome outcome = WriteSeg2WithProgress(window, source, scan, files, keys, selection, error);
    if (outcome != Seg2Outcome::Exported) {
        AfxMessageBox(
            outcome == Seg2Outcome::CannotCreate
                ? FileTroubleText(Seg2OutcomeMessage(outcome), files.outputPath, std::strerror(error))
                : Seg2OutcomeMessage(outcome),
            OutcomeIcon(outcome));
        window.statusBar.SetText(0, g_seg2StatusFailed);
        return;
    }
    window.statusBar.SetText(0, Seg2ExportedStatus(files.outputPath));
    if (scan.Damaged()) {
        AfxMessageBox(Seg2DamageWarning(scan), MB_ICONEXCLAMATION);
    }
}

} // namespace

void CZEV_Dlg::OnExportLas()
{
    CLasExport dialog(LasExportHost{prefs, header, this, progress});
    dialog.DoModal();
}

void CZEV_Dlg::OnExportSEG2()
{
    if (theApp.pStateFlags->playerMode) {
        StopPlayer();
    }
    const std::optional<std::string> chosen = ChooseRunToRead("Zevoran (*.qvd)|*.qvd||", this);
    if (!chosen) {
        return;
    }
    theApp.pStateFlags->replayMode = false;
    DisablePlayerButtons();
    const Seg2RunFiles files = Seg2FilesFor(*chosen);
    if (RefuseSpecialFile(files.dataPath) || RefuseSpecialFile(files.headerPath)) {
        return;
    }
    const Seg2InputCheck check = CheckSeg2Input(files);
    if (check != Seg2InputCheck::Ok) {
        AfxMessageBox(Seg2InputMessage(check, files));
        return;
    }
    const std::string refusal = RunHeaderRefusal(files.headerPath);
    if (!refusal.empty()) {
        AfxMessageBox(refusal);
        statusBar.SetText(0, g_seg2StatusFailed);
        return;
    }
    // Told before the run is read: a pipe or a device is no file to export
    // to, and a folder cannot be replaced by one.
    if (!ConfirmWritableTarget(files.outputPath, Seg2OutcomeMessage(Seg2Outcome::CannotCreate))) {
        statusBar.SetText(0, g_seg2StatusFailed);
        return;
    }
    statusBar.SetText(0, g_seg2StatusChecking);
    const Seg2HeaderKeys keys = ReadSeg2HeaderKeys(files.headerPath);
    {
        const BlocksLock lock;
        StoreSeg2HeaderKeys(keys, theApp.WellHeader(lock));
    }
    Seg2FileRecordSource source;
    if (!source.Open(files.dataPath)) {
        AfxMessageBox(FileTroubleText("Trouble opening file.", files.dataPath, source.LastError()),
                      MB_ICONSTOP);
        statusBar.SetText(0, g_seg2StatusFailed);
        return;
    }
    ExportSeg2Run(*this, source, files, keys);
}
