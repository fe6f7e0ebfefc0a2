/*
 * Creates the probe-control bar and hands requests for menu commands, status text, logger commands
 * and scope printing on to the members that carry them out.
 */
#include "app/ZEV.h"
#include "mainwnd/ZEVDlg.h"
#include "ui/probebar/PowerDlg.h"
#include "ui/scope/PWideDlg.h"

void CZEV_Dlg::CreateProbeControlBar()
{
    auto* bar = new CPowerDlg(*this, this);
    if (!bar->Create(this)) {
        delete bar;
        return;
    }
    // Published only once Create has succeeded, so neither power nor the published handle ever
    // names the bar deleted above.
    power = bar;
    g_published.hwndPowerPanel = bar->GetSafeHwnd();
    AddAnchor(bar, AnchorPoint{50, 0}, AnchorPoint{100, 0});
    bar->show();
}

void CZEV_Dlg::RunMenuCommand(int id)
{
    OnCommand(id, 0);
}

void CZEV_Dlg::EnableMainMenuItem(int id, bool enable)
{
    if (pMenu) {
        pMenu->EnableMenuItem(id, enable ? MF_ENABLED : MF_GRAYED);
    }
}

void CZEV_Dlg::SetMainStatusText(const std::string& text)
{
    statusBar.SetText(0, text);
}

void CZEV_Dlg::SendCmd8()
{
    usb.SendCmd8();
}

void CZEV_Dlg::SendCmd0()
{
    usb.SendCmd0();
}

void CZEV_Dlg::AutoPrintScope()
{
    if (scope) {
        scope->PrintScope(true);
    }
}
