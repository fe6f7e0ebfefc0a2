#pragma once
#include "platform/Controls.h"
#include "setup/PageServices.h"
#include "ui/base/DialogExt.h"

class CPreferences;
class CUSB;

// The "Winch" page of the Logger Setup window: encoder direction, resolution,
// wheel circumference and cable type. A wheel is checked before it is stored,
// saved and sent as command 0x01, and the logger's echo is then verified.
class CPWinchDlg : public CDialogExt
{
    Q_OBJECT
public:
    CPWinchDlg(CPreferences& prefs, CUSB& usb, QWidget* parent = nullptr);

    void SetTexts();
    bool LoadValues();
    void OnOK() override;

    static constexpr unsigned kVerifyTimer = 408;
    static constexpr unsigned kSendTimer = 413;
    static constexpr unsigned kApplyTimer = 417;
    static constexpr unsigned kMaxResends = 5;
    unsigned VerifyRetries() const { return verifyRetries_; }
    bool Verifying() const { return IsTimerActive(kVerifyTimer); }

protected:
    bool OnInitDialog() override;
    void OnCommand(int id, std::intptr_t value) override;
    void OnControlNotify(int id, int code) override;
    void OnVScroll(int code, int pos, int id) override;
    void OnTimer(unsigned id) override;

private:
    void OnEncoderDirection();
    void OnSelchangeCableType();
    void OnSet();
    void OnKillfocusResolution();
    void OnKillfocusCircumference();
    void EnterWheel(bool sendStoredWheel);
    void ShowStoredWheel();
    void StepResolution(int code);
    void StepCircumference(int code);
    void StartApplyTimer();
    void StartSendTimer();
    void StartVerify();
    void VerifyTick();

    CPreferences& prefs_;
    CUSB& usb_;
    CComboBox cableType_;
    bool loading_ = true;
    // A refusal shown since the last accepted wheel: a "&Set" clicked with it
    // must not send the stored wheel as if the operator had chosen it.
    bool wheelRefused_ = false;
    unsigned verifyRetries_ = 0;
    // Any decoded frame ends the wait for an echo. The page keeps its own
    // place in the counts, so that another reader never hides a frame from it.
    FrameWatch statusFrames_;
    FrameWatch dataFrames_;
};
