#pragma once
#include <QIcon>
#include <string>

#include "export/LasEntryLimits.h"
#include "export/LasExportOptions.h"
#include "export/LasFileExport.h"
#include "export/LasRunLoader.h"
#include "ui/base/DialogExt.h"

class CHeader;
class CPreferences;
class LinkStatusBar;
class QProgressBar;

// What the LAS export reaches of the main window: the settings it saves, the
// header object that reads the run's header, the status bar and the progress
// bar it shows while exporting. The bars may be missing.
struct LasExportHost
{
    CPreferences& prefs;
    CHeader& header;
    LinkStatusBar* statusBar = nullptr;
    QProgressBar* progress = nullptr;
};

// The modal dialog that exports a recorded run to a LAS 2.0 file: the run,
// the output file, the depth range and its direction, the curves and the six
// energy windows. The reading and writing are the export library's; this is
// the window.
class CLasExport : public CDialogExt
{
    Q_OBJECT
public:
    explicit CLasExport(LasExportHost host, QWidget* parent = nullptr);

    void OnCommand(int id, std::intptr_t value) override;
    // Enter checks the focused field and never closes the dialog.
    void OnOK() override;
    void OnCancel() override;
    // The spins beside the window bounds.
    void OnVScroll(int code, int pos, int id) override;

    const LasRunInfo& RunInfo() const { return info_; }
    const std::string& InputPath() const { return inputPath_; }
    const std::string& OutputPath() const { return outputPath_; }
    // What the last Start did (Failed before any).
    const LasExportResult& LastResult() const { return lastResult_; }
    bool Exporting() const { return exporting_; }

protected:
    bool OnInitDialog() override;
    void OnClose() override;
    void OnControlNotify(int id, int code) override;

private:
    // Loading the run and choosing the output.
    void LoadFileToExport();
    bool AcceptRun(const std::string& path, std::string& headerPath);
    bool ReadRunHeader(const std::string& headerPath, WellHeaderBlock& header);
    void ShowLoadedRun();
    void SelectOutputFile();
    void ExportFailedOnLoad(const std::string& message, unsigned icon);

    // Start.
    void OnBnClickedStart();
    void GenerateLASFormatFile();
    LasExportOptions CollectOptions() const;
    LasExportResult RunExport(const LasExportOptions& options);
    void ShowProgress(LasExportStage stage, std::int64_t done, std::int64_t total);
    void SetBusy(bool busy);

    // The fields.
    void OnCurveBox(int id);
    void OnWindowBox(int k);
    void OnWindowBoundEdited(int k, bool isStart);
    void StoreWindowBound(int k, bool isStart, double value, bool clamp);
    void OnDepthEdited(bool isFrom);
    void CheckDepthRange(double* depth, bool isFrom);
    void ResetControls();
    void RefreshWindowControls();
    void EnableWindowFields(int k, bool enable);
    void ShowWindowBounds(int k);
    void ShowDepths();
    void FollowTickedCurves();
    void SaveOptions();

    LasExportHost host_;
    QIcon icon_;
    std::string inputPath_;
    std::string outputPath_;
    std::string tmpPath_;
    LasRunInfo info_;
    LasWholeRunView shown_; // the whole run as the ticked curves give it
    bool runLoaded_ = false;
    double fromDepth_ = 0.0;
    double toDepth_ = 0.0;
    bool rangeCheckBusy_ = false;
    bool exporting_ = false;
    LasExportResult lastResult_;
};
