/*
 * Shows depth and speed in two large counters, in a window that can be hidden and shown again.
 * OnInitDialog builds the counters, so it must run before Refresh, which dereferences them.
 * StartRefresh arms a one-shot timer whose OnTimer calls Refresh, so requests made while it is
 * pending merge into one redraw. The window's place is kept in the shared window states, read by
 * ShowMagnifier and written on a double-click or cancel, under BlocksLock.
 */
#include "ui/depthpanel/BigDepth.h"

#include <QFont>
#include <QLabel>
#include <QMouseEvent>

#include "app/AcquisitionTiming.h"
#include "app/BlockSnapshots.h"
#include "app/ZEV.h"
#include "platform/WindowPlacement.h"
#include "resources/DepthMagnifierIds.h"
#include "resources/IconIds.h"
#include "resources/Icons.h"
#include "ui/base/GraphicCounterCtrl.h"
#include "ui/depthpanel/DepthSpeedText.h"

namespace {
constexpr int kTopBelowMain = 150;

void SetLabelFont(CDialog& dialog, int id, int pixels)
{
    QWidget* label = dialog.GetDlgItem(id);
    if (!label) {
        return;
    }
    QFont font(QStringLiteral("MS Shell Dlg"));
    font.setBold(true);
    font.setPixelSize(pixels);
    label->setFont(font);
}
} // namespace

CBigDepth::CBigDepth() : CDialogExt(kDepthMagnifierTemplateId, nullptr) {}

bool CBigDepth::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    setWindowIcon(QIcon(QPixmap::fromImage(LoadIconImage(IconId::DepthMagnifier, 16))));
    setWindowTitle(QStringLiteral("Depth magnifier"));
    refreshTimer_ = 0;
    depthCounter = new CGraphicCounterCtrl();
    speedCounter = new CGraphicCounterCtrl();
    for (CGraphicCounterCtrl* counter : {depthCounter, speedCounter}) {
        counter->CreateOver(*this,
                            counter == depthCounter ? DepthMagnifierId::Depth : DepthMagnifierId::Speed);
        counter->SetAlign(CGraphicCounterCtrl::kAlignRight);
        counter->SetBkColor(RGB(0, 0, 0));
        counter->SetTextColor(RGB(255, 255, 0));
        counter->RedrawSoon();
    }
    speedCounter->SetBlinkTextColor(RGB(255, 255, 0));
    speedCounter->SetBlinkBkColor(RGB(255, 0, 0));
    SetLabelFont(*this, DepthMagnifierId::DepthUnit, 40);
    SetLabelFont(*this, DepthMagnifierId::SpeedUnit, 24);
    return false;
}

void CBigDepth::ShowMagnifier()
{
    // Copied out under the lock so that no window call runs while it is held.
    WindowPlacement stored;
    {
        const BlocksLock lock;
        stored = theApp.pWindowStates->depthMagnifier;
    }
    // A length outside 1 to 999 marks the entry as unusable; that, or a placement that cannot be
    // applied, leads to the default place below.
    if (stored.length >= 1 && stored.length <= 999 && SetWindowPlacement(*this, stored)) {
        show();
        return;
    }
    WindowPlacement placement = GetWindowPlacement(*this);
    const int width = placement.right - placement.left;
    const int height = placement.bottom - placement.top;
    const WindowRect main = theApp.session.mainWindowRect;
    // Centred across the main window: with its edges at 100 and 1100 and a magnifier 300 wide,
    // left is 100 + (1000 - 300) / 2 = 450.
    placement.left = main.left + (main.right - main.left - width) / 2;
    placement.top = main.top + kTopBelowMain;
    placement.right = placement.left + width;
    placement.bottom = placement.top + height;
    placement.showCmd = SW_SHOWNORMAL;
    SetWindowPlacement(*this, placement);
    {
        const BlocksLock lock;
        theApp.pWindowStates->depthMagnifier = placement;
    }
    show();
}

void CBigDepth::StartRefresh()
{
    if (refreshTimer_ == 0) {
        refreshTimer_ = SetTimer(kRefreshTimer, 1, TimerMode::OneShot);
    }
}

void CBigDepth::OnTimer(unsigned id)
{
    if (id != kRefreshTimer) {
        return CDialogExt::OnTimer(id);
    }
    // Cleared before the refresh, since StartRefresh arms a timer only while this is zero; left
    // set, it would block later refreshes.
    refreshTimer_ = 0;
    Refresh();
}

void CBigDepth::Refresh()
{
    const bool replay = theApp.pStateFlags->replayMode && theApp.pStateFlags->playerRunning;
    ShowDepthAndSpeed(*depthCounter, *speedCounter, replay);
}

void CBigDepth::StorePlacement()
{
    const WindowPlacement placement = GetWindowPlacement(*this);
    const BlocksLock lock;
    theApp.pWindowStates->depthMagnifier = placement;
}

void CBigDepth::mouseDoubleClickEvent(QMouseEvent*)
{
    StorePlacement();
    hide();
}

void CBigDepth::OnCancel()
{
    StorePlacement();
    CDialogExt::OnCancel();
}
