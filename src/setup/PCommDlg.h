#pragma once
#include <cstdint>
#include <map>

#include "setup/LinkLeds.h"
#include "setup/PageServices.h"
#include "ui/base/DialogExt.h"

class CColorStaticST;

// The "Communication" page: the cable link's drives, receiver gain and speed,
// each change stored, saved, sent and checked against the logger's echo; and
// the link's health as LEDs and read-back values.
class CPCommDlg : public CDialogExt
{
    Q_OBJECT
public:
    static constexpr unsigned kVerifyTimer = 408;
    static constexpr unsigned kLedTimer = 418;
    static constexpr unsigned kLedPeriodMs = 64;
    static constexpr int kMaxResends = 6;

    explicit CPCommDlg(QWidget* parent = nullptr);
    ~CPCommDlg() override;

    void SetServices(PageServices services) { services_ = std::move(services); }
    void SetLabels();
    bool UpdateFromParameters();
    void ShowReadback();
    void OnOK() override;
    void OnCommand(int id, std::intptr_t value) override;

    int Retries() const { return retries_; }
    int MaxUpholeDriveShown() const { return maxUpholeDrive_; }
    // The icon each LED shows, by its control id.
    int LedIcon(int ledId) const;

protected:
    bool OnInitDialog() override;
    void OnControlNotify(int id, int code) override;
    void OnVScroll(int code, int pos, int id) override;
    void OnTimer(unsigned id) override;
    void OnShowWindow(bool show) override;

private:
    enum class Field
    {
        Gain,
        DownholeDrive,
        UpholeDrive
    };

    void InitControls();
    void CommitField(Field field, bool verify);
    bool ReadField(int id, int* value);
    void StoreGain(int value);
    void StoreDownholeDrive(int value);
    void StoreUpholeDrive(int value);
    void OnCbnSelchangeSpeed();
    void StepArrows(int id, int code);
    void OnBnClickedSet();
    void WaitForFreeCommandSlot();
    void OnLedTick();
    void ShowLeds();
    void SetLed(int id, int icon);
    void OnNotifyDownholeValid();
    void StartVerifyTimer();
    void OnVerifyTimer();
    void SelectSpeed(int divisor);
    void ShowMaxUpholeDrive();
    void SetReadbackColour(bool live);

    PageServices services_;
    CColorStaticST* baudReadback_ = nullptr;
    CColorStaticST* upDriveReadback_ = nullptr;
    CColorStaticST* upDriveMax_ = nullptr;
    int readbackColourLive_ = -1;
    int retries_ = 0;
    int maxUpholeDrive_ = 60;
    bool busy_ = false;
    LinkLeds leds_;
    std::map<int, int> shownIcons_; // LED control id to icon id
    FrameWatch dataFrames_;
    FrameWatch spectrumFrames_;
};

extern const char* const g_msgBadGain;
extern const char* const g_msgBadDownholeDrive;
