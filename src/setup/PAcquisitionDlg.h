#pragma once
#include <cstdint>

#include "app/AcquisitionBlocks.h"
#include "setup/PageServices.h"
#include "ui/base/DialogExt.h"

class CColorStaticST;

// The "Acquisition" page: the time and depth sampling intervals and the trace
// length, each change saved, sent to the logger when it belongs to the mode
// in use, and its trace length checked against the spectrum frames; and the
// count time and depth interval the logger reports for every sample shown.
class CPAcquisitionDlg : public CDialogExt
{
    Q_OBJECT
public:
    static constexpr unsigned kVerifyTimer = 408;
    static constexpr int kMaxResends = 10;

    explicit CPAcquisitionDlg(QWidget* parent = nullptr);
    ~CPAcquisitionDlg() override;

    void SetServices(PageServices services) { services_ = std::move(services); }
    bool UpdateFromParameters();
    // Enter leaves the page as it is.
    void OnOK() override {}
    void OnCommand(int id, std::intptr_t value) override;

    int Retries() const { return retries_; }

protected:
    bool OnInitDialog() override;
    void OnControlNotify(int id, int code) override;
    void OnTimer(unsigned id) override;

private:
    void FillLists();
    void SelectIntervals(const AcquisitionParams& params);
    int SelectedData(int comboId) const;
    void OnCbnSelchangeTimeSampling();
    void OnCbnSelchangeDepthSampling();
    void OnCbnSelchangeTraceLength();
    void ApplySampling();
    void SendIfBelongsToMode(bool timeInterval);
    void SaveAndReset();
    void StartVerifyTimer();
    void OnVerifyTimer();
    void CheckTraceLength();
    void OnNotifyReadback();
    void OnNotifyReadbackTime();
    void OnNotifyReset();
    void ShowCountTime(bool replay);

    PageServices services_;
    CColorStaticST* countTime_ = nullptr;
    CColorStaticST* depthInterval_ = nullptr;
    int retries_ = 0;
    FrameWatch spectrumFrames_;
};

extern const char* const g_msgTraceLengthEcho;
