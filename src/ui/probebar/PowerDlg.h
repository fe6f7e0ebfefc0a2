#pragma once
#include <memory>
#include <optional>
#include <string>

#include "header/EndDepthWriter.h"
#include "platform/Controls.h"
#include "stream/ReplayDisplay.h"
#include "stream/ReplayPlayer.h"
#include "ui/base/ColorStaticST.h"
#include "ui/base/DialogExt.h"
#include "ui/base/GraphicCounterCtrl.h"
#include "ui/probebar/ProbeControlBar.h"
#include "ui/probebar/ProbeStatusLine.h"

class WorkerThread;
class RunFileSyncer;

// The "Probe Control" bar: sonde power, recording, the replay player's
// transport, the sonde's voltage and current, the frame counters and a
// one-line link status.
class CPowerDlg : public CDialogExt, public ProbeControlBar, private ReplayDisplay
{
    Q_OBJECT
public:
    explicit CPowerDlg(ProbeControlHost& host, QWidget* parent = nullptr);
    ~CPowerDlg() override;

    void OnCommand(int id, std::intptr_t value) override;
    void OnCancel() override {}

    void OnBnClickedPower();
    void OnBnClickedRecord();
    void OnBnClickedStop();
    void OnBnClickedPause();
    void OnBnClickedPlay();
    void OnBnClickedResetPlayer();

    bool StartRecording() override;
    void StopRecording();
    std::string EndFailedRecording() override;
    void EnablePlayerButtons() override;
    void DisablePlayerButtons() override;
    void UpdateDisplays();
    void UpdateStatusLine();
    void SetToolTips();
    void StartRepaintTimer();
    void StartStateTimer();

    // Tests look at these.
    bool ShownPowered() const { return shownPowered_; }
    bool Paused() const { return paused_; }
    int PowerRetries() const { return powerRetries_; }
    std::uint64_t TickCount() const { return ticks_; }
    const CColorStaticST& StatusStatic() const { return statusLine_; }
    CGraphicCounterCtrl& VoltageCounter() { return voltage_; }
    RunFileSyncer* Syncer() const { return syncer_.get(); }
    std::shared_ptr<WorkerThread> Player() const;
    // A test steps the replayed records through `wait` (see ReplayPlayer::PaceWith).
    void PaceReplayWith(ReplayPaceWait& wait) { player_.PaceWith(wait); }

    static constexpr unsigned kTickTimer = 402;
    static constexpr unsigned kPowerOnTimer = 403;
    static constexpr unsigned kPowerOffTimer = 414;
    static constexpr unsigned kDebounceTimer = 405;
    static constexpr unsigned kPageResetTimer = 428;
    static constexpr unsigned kRepaintTimer = 404;
    static constexpr unsigned kStatusHoldTimer = 429;

protected:
    bool OnInitDialog() override;
    void OnTimer(unsigned id) override;
    void OnClose() override;
    void OnHScroll(int code, int pos, int id) override;

private:
    // The replay speed slider's top: the player computes its pace against it.
    static constexpr int kSliderMax = ReplayPlayer::kSliderMax;

    void CreateCounters();
    void SetButtonIcon(int id, int iconId);
    void Arm(unsigned id, unsigned ms);
    void OnTick();
    void TickPowerButton();
    void TickAnimations();
    void TickRecording();
    void Animate(int id, int normalIcon, int alternateIcon);
    // One tick of a transport button's blink while `on`; once it stops, the
    // button shows its plain icon again, whichever frame was on show.
    void Blink(int id, int plainIcon, int blinkIcon, bool on, bool& blinking);
    void UpdateAlarmBlink(int voltage, int current);
    void ShowStatus(const StatusLine& line);
    void PowerOff();
    void PowerOn();
    void OnPowerOnStep();
    void OnPowerOnModeZero();
    void OnPowerOnEcho();
    void OnPowerOffStep();
    bool WaitingForFrame();
    void TakeFramesSeen();
    bool OpenRunDataFile(bool stacking);
    void PatchStartKeys();
    std::string CloseRunDataFile();
    void PatchEndKeys(bool stacking);
    void StartPlayer();
    // The player's thread: its records go to the main window, and the reason
    // it ended early to the operator.
    void DisplayReplaySample(const ReplayedValues& values, std::span<const std::uint8_t> buffer1) override;
    void ReplayReachedEnd(const std::string& reason) override;
    void OnStackingComplete();

    ProbeControlHost& host_;
    EndDepthWriter endDepth_;
    CGraphicCounterCtrl voltage_, current_, elapsed_, validFrames_, errorFrames_;
    CColorStaticST caption_, statusLine_;
    CSliderCtrl speed_;
    std::uint32_t statusDefaultBk_ = 0;

    bool shownPowered_ = false;
    bool paused_ = false;
    bool voltageAlarm_ = false;
    bool currentAlarm_ = false;
    bool replayClockShown_ = false;
    std::uint8_t lastFrameStatus_ = 0;
    int iconTick_ = 0;
    std::uint64_t ticks_ = 0;
    bool pauseBlinkActive_ = false;
    bool playBlinkActive_ = false;
    int powerRetries_ = 0;
    int powerOffRetries_ = 0;
    // Frames decoded when the power sequences last looked or sent.
    std::uint32_t framesSeen_ = 0;
    int recordingMode_ = 0;
    std::unique_ptr<RunFileSyncer> syncer_;
    ReplayPlayer player_{*this};
};
