/*
 * Builds the depth panel and routes its commands, combo changes and double-clicks to handlers.
 * OnInitDialog creates the counters, serial label, palette bar and magnifier, then starts a
 * one-shot timer that drives the live display and is armed again at the end of each tick. Settings
 * shared with the rest of the program are reached through theApp, its blocks under BlocksLock or
 * as snapshots. Callbacks such as runRecordingMode are set from outside and may be empty.
 */
#include "ui/depthpanel/DephtDlg.h"

#include <QEvent>

#include "app/BlockSnapshots.h"
#include "app/ZEV.h"
#include "platform/Controls.h"
#include "platform/DrawnControl.h"
#include "resources/DepthPanelIds.h"
#include "resources/IconIds.h"
#include "resources/Icons.h"
#include "ui/base/GraphicCounterCtrl.h"
#include "ui/depthpanel/DepthPanelChoices.h"
#include "ui/palette/PaletteBar.h"

using namespace DepthPanelId;

namespace {

// Period of the first tick; OnTimer arms the later ones with its own constant of the same name, so
// a new period must be set in both places.
constexpr unsigned kTickMs = 100;
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kLightGrey = RGB(201, 208, 211);
constexpr COLORREF kWhite = RGB(255, 255, 255);

} // namespace

// Statics that take double-clicks hand them to the panel.
class DoubleClickForwarder : public QObject
{
public:
    explicit DoubleClickForwarder(CDephtDlg& panel) : panel_(panel) {}
    void Watch(int id)
    {
        if (QWidget* widget = panel_.GetDlgItem(id)) {
            // The map gives the control id back from the widget, which is what eventFilter
            // receives. An id without a widget is skipped.
            widget->installEventFilter(this), ids_[widget] = id;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick && ids_.contains(watched)) {
            panel_.OnDoubleClick(ids_[watched]);
            // True ends the event here, so the control itself does not see the double-click; other
            // events pass on.
            return true;
        }
        return false;
    }

private:
    CDephtDlg& panel_;
    std::map<QObject*, int> ids_;
};

CDephtDlg::CDephtDlg(QWidget* parent) : CDialogExt(kDepthPanelTemplateId, parent) {}

// Defined here because the header only forward-declares DoubleClickForwarder, and destroying its
// unique_ptr needs the complete type.
CDephtDlg::~CDephtDlg() = default;

bool CDephtDlg::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    SetDepthLabel();
    // The window manager keeps an owned window above its owner: a click on the
    // main window must not bury the magnifier. Modeless, it holds no window.
    bigDepth.Create(window());
    CProgressCtrl bar(GetDlgItem(CountBar));
    ShowDlgItem(CountBar, false);
    bar.SetBarColor(RGB(255, 160, 0));
    // A starting range; each tick sets the upper end to gammaMax.
    bar.SetRange(0, 25000);
    ring_.Reset();
    for (const int id : {CountBarStart, FullScale, FullScaleButton}) {
        ShowDlgItem(id, false);
    }
    CreateCounters();
    // The label must exist before UpdateSerialNumber, which returns at once without it.
    serialLabel = new CColorStaticST();
    serialLabel->Attach(GetDlgItem(SerialNumber));
    serialLabel->SetTextColor(kBlack);
    serialLabel->SetBkColor(kLightGrey);
    serialLabel->SetBlinkTextColors(kWhite, kBlack);
    serialLabel->SetBlinkBkColors(kRed, kLightGrey);
    serialAlert_ = false;
    UpdateSerialNumber();
    CButton(GetDlgItem(SetDepth)).SetIcon(LoadIconResource(IconId::SetDepth));
    EnableDlgItem(SetDepth, false);
    FillCombos();
    CButton(GetDlgItem(DepthPanelId::RecordingMode)).SetIcon(LoadIconResource(IconId::RecordingMode));
    EnableDlgItem(DepthPanelId::RecordingMode, false);
    CheckDlgButton(BlackAndWhite, theApp.pStateFlags->blackAndWhite ? 1 : 0);
    CButton(GetDlgItem(Magnifier)).SetIcon(LoadIconResource(IconId::DepthMagnifier));
    SetPicture(GetDlgItem(DepthReference), LoadIconPixmap(IconId::DepthAsMeasured, 16));
    toolTip.AddTool("Set current depht.", SetDepth);
    toolTip.AddTool("To change display scale.", Scale);
    toolTip.AddTool("Checked for black and white, unchecked for colorized mode.", BlackAndWhite);
    // The bar gets a function, not a value, so that it can read the current black-and-white flag
    // whenever it asks.
    paletteBar = new PaletteBar([] { return theApp.pStateFlags->blackAndWhite.load(); });
    ReplaceTemplateControl(*this, PaletteStrip, paletteBar);
    doubleClicks_ = std::make_unique<DoubleClickForwarder>(*this);
    for (const int id : {DepthReference, CountRate, CountUnit, FullScale, PaletteStrip}) {
        doubleClicks_->Watch(id);
    }
    SetTimer(kTickTimer, kTickMs, TimerMode::OneShot);
    return false;
}

void CDephtDlg::CreateCounters()
{
    depthCounter = new CGraphicCounterCtrl();
    speedCounter = new CGraphicCounterCtrl();
    countCounter = new CGraphicCounterCtrl();
    const std::pair<CGraphicCounterCtrl*, int> counters[] = {
        {depthCounter, Depth}, {speedCounter, Speed}, {countCounter, CountRate}};
    for (const auto& [counter, id] : counters) {
        counter->SetSizePreset(3);
        counter->CreateOver(*this, id);
        counter->SetBkColor(kBlack);
        counter->SetTextColor(kYellow);
        counter->RedrawSoon();
    }
    speedCounter->SetBlinkTextColor(kYellow);
    speedCounter->SetBlinkBkColor(kRed);
}

void CDephtDlg::FillCombos()
{
    const AcquisitionParams params = SnapshotParams();
    CComboBox scale(GetDlgItem(Scale));
    for (const ScaleChoice& choice : kScaleChoices) {
        const int index = scale.AddString(choice.text);
        // The value travels as item data, so OnSelchangeScale reads the number back without
        // parsing the text.
        scale.SetItemData(index, choice.value);
        if (choice.value == params.vScale) {
            scale.SetCurSel(index);
        }
    }
    CComboBox full(GetDlgItem(FullScaleCombo));
    for (const int value : kFullScaleChoices) {
        full.SetItemData(full.AddString(std::to_string(value)), value);
    }
    full.SetCurSel(0);
    full.SetCurSel(full.FindStringExact(std::to_string(params.gammaMax)));
}

void CDephtDlg::SetDepthLabel()
{
    SetDlgItemText(DepthLabel, "Depth");
}

void CDephtDlg::OnCommand(int id, std::intptr_t value)
{
    switch (id) {
    case kResetCountAverage:
        OnResetCountAverage();
        return;
    case kSondeChanged:
        UpdateSerialNumber();
        return;
    case SetDepth:
        setDepthDlg.DoModal();
        return;
    case DepthPanelId::RecordingMode:
        OnRecordingMode();
        return;
    case Magnifier:
        bigDepth.ShowMagnifier();
        return;
    case FullScaleButton:
        OnShowFullScaleCombo(true);
        return;
    case BlackAndWhite:
        OnBlackAndWhite();
        return;
    default:
        CDialogExt::OnCommand(id, value);
    }
}

void CDephtDlg::OnControlNotify(int id, int code)
{
    if (code == CBN_SELCHANGE && id == Scale) {
        OnSelchangeScale();
    } else if (code == CBN_SELCHANGE && id == FullScaleCombo) {
        OnSelchangeFullScale();
    } else {
        CDialogExt::OnControlNotify(id, code);
    }
}

void CDephtDlg::OnDoubleClick(int id)
{
    if (id == DepthReference) {
        OnDepthReferenceDblClk();
    } else if (id == PaletteStrip) {
        OnPaletteDblClk();
    } else {
        // The count rate, its unit and the full-scale figure all open the full-scale combo.
        OnShowFullScaleCombo(false);
    }
}

void CDephtDlg::OnRecordingMode()
{
    // The flag is up just while the callback runs. An empty callback is skipped, since calling an
    // empty std::function throws.
    theApp.session.recModeDisplayVariant = true;
    if (runRecordingMode) {
        runRecordingMode();
    }
    theApp.session.recModeDisplayVariant = false;
    // One lock covers both the read of the live depth and the write; it is taken after the
    // callback, so the dialog does not run with it held.
    const BlocksLock lock;
    theApp.run.lastLogPointDepth = theApp.AcqState(lock).liveDepth;
}

void CDephtDlg::OnDepthReferenceDblClk()
{
    // In player mode the tick fixes the icon to the measured depth, so there is nothing to toggle.
    if (theApp.pStateFlags->playerMode) {
        return;
    }
    const bool raw = !theApp.session.depthReferenceRaw;
    theApp.session.depthReferenceRaw = raw;
    const int icon = raw ? IconId::DepthAsMeasured : IconId::DepthLessSondeLength;
    // Drawn at once; the tick picks the icon by the same rule and so keeps it.
    SetPicture(GetDlgItem(DepthReference), LoadIconPixmap(icon, 16));
}

void CDephtDlg::OnClose()
{
    // Stops the tick before the base class closes the dialog, whose controls the tick uses.
    KillTimer(kTickTimer);
    CDialogExt::OnClose();
}
