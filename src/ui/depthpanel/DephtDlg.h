#pragma once
#include <memory>

#include "ui/base/ColorStaticST.h"
#include "ui/base/DialogExt.h"
#include "ui/depthpanel/BigDepth.h"
#include "ui/depthpanel/CountRing.h"
#include "ui/depthpanel/PSetDepthDlg.h"

class CGraphicCounterCtrl;
class DoubleClickForwarder;
class PaletteBar;

// The panel of the main window with the depth, the speed and the count rate,
// and the small controls of the live view.
class CDephtDlg : public CDialogExt
{
    Q_OBJECT
public:
    static constexpr unsigned kTickTimer = 402;
    static constexpr int kResetCountAverage = 1651;
    static constexpr int kSondeChanged = 1653;

    explicit CDephtDlg(QWidget* parent = nullptr);
    ~CDephtDlg() override;

    // GUI thread: the main window hands the samples over. Gives the count
    // rate the panel shows once this count is in, for the depth-log image to
    // draw at this sample's depth; the counter itself follows at the tick.
    double AddCountSample(std::uint16_t count);
    void UpdateCountDisplay();
    void OnResetCountAverage();
    void UpdateSerialNumber();
    void PutDataOnScreen();
    void SetDepthLabel();
    void PaintPaletteBar();
    // Ticks run so far; tests wait on it.
    std::uint64_t TickCount() const { return ticks_; }
    void OnCommand(int id, std::intptr_t value) override;
    void OnCancel() override {}
    // A double-click on one of the statics that take them.
    void OnDoubleClick(int id);
    // Runs the recording-mode dialog in its display variant (button 1599).
    std::function<void()> runRecordingMode;
    // The main window's reset of its displays (both switches off) and its
    // save of the parameters.
    std::function<void()> resetDisplays;
    std::function<void()> saveParameters;

    CBigDepth bigDepth;
    CPSetDepthDlg setDepthDlg;
    CGraphicCounterCtrl* depthCounter = nullptr;
    CGraphicCounterCtrl* speedCounter = nullptr;
    CGraphicCounterCtrl* countCounter = nullptr;
    CColorStaticST* serialLabel = nullptr;
    PaletteBar* paletteBar = nullptr;

protected:
    bool OnInitDialog() override;
    void OnTimer(unsigned id) override;
    void OnControlNotify(int id, int code) override;
    void OnClose() override;

private:
    void CreateCounters();
    void FillCombos();
    void OnRecordingMode();
    void OnDepthReferenceDblClk();
    void OnSelchangeScale();
    void OnShowFullScaleCombo(bool fromButton);
    void OnSelchangeFullScale();
    void OnPaletteDblClk();
    void OnBlackAndWhite();
    void TickSerialNumber();
    void TickButtonsAndIcons();
    void TickCountDisplay();
    void ShowCountCounter(bool show);

    CountRing ring_;
    std::unique_ptr<DoubleClickForwarder> doubleClicks_;
    bool serialBlinking_ = false;
    bool serialAlert_ = false;
    int serialAlertTicks_ = 0;
    int replayRefreshes_ = 0;
    bool lastPlayerMode_ = false;
    std::uint64_t ticks_ = 0;
};
