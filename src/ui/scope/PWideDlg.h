#pragma once
#include <QPoint>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/Controls.h"
#include "ui/base/DialogExt.h"
#include "ui/scope/WaveCtrl.h"

class CColorStaticST;
class CommandSender;

// The spectrum scope window: the scope and, around it, its full scale, the
// curves shown, the high-voltage temperature compensation, the sonde's
// temperature and high voltage, and the energy cursor. It has no title bar:
// dragging the picture with the left button moves it.
class CPWideDlg : public CDialogExt
{
public:
    static constexpr unsigned kStartTimer = 416;
    static constexpr unsigned kStateTimer = 410;
    static constexpr unsigned kDragTimer = 408;

    explicit CPWideDlg(QWidget* parent = nullptr);
    ~CPWideDlg() override;

    void SetScopeSession(int value);
    void SetTitle(const std::string& text);
    void RestorePlacement();
    // Stores the placement; the window stays as it is.
    void OnClose() override;
    void OnCancel() override;
    void OnCommand(int id, std::intptr_t value) override;
    void ClearScope();
    // A displayed sample's spectrum block, on the GUI thread.
    void UpdateSpectrum(std::span<const std::uint8_t> block, int channelHint, int traceLength, bool redraw);
    // Automatic prints happen only while the option is on.
    void PrintScope(bool automatic);
    bool ToggleAutoPrint();
    static bool AutoPrintOn();

    CWaveCtrl* scope = nullptr;
    // Where the high-voltage command goes; none in a window without a link.
    CommandSender* commands = nullptr;
    // Makes room above the window before it takes its default place.
    std::function<void()> moveOwnerToTop;
    int sessionValue = -1;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnControlNotify(int id, int code) override;
    void OnNotify(int id, const ControlNotification& notification) override;
    void OnVScroll(int code, int pos, int id) override;
    void OnTimer(unsigned id) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void FillCombos();
    void SelectFullScale();
    void ApplyCompensationRule();
    void ShowCursorEnergy();
    void OnKillfocusCursorEnergy();
    void OnAutoCompensation();
    void OnSelchangeCps();
    void OnSelchangeSpot();
    void OnVoltageSpin(int code);
    void OnCursorSpin(int code);
    void RefreshLabelColours();
    void DragStart(QPoint at);
    void DragMove(unsigned keys, QPoint at);
    void DragEnd();

    CComboBox fullScaleCombo_;
    CComboBox spotCombo_;
    CColorStaticST* temperatureLabel_ = nullptr;
    CColorStaticST* voltageLabel_ = nullptr;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
    bool replayColours_ = false;
    bool dragPending_ = false;
    QPoint dragAnchor_{-1, -1};
};
