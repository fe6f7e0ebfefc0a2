#include "app/BlockSnapshots.h"
#include "app/ZEV.h"
#include "mainwnd/ZEVDlg.h"
#include "platform/MessageBox.h"
#include "platform/Printers.h"
#include "resources/Menus.h"
#include "ui/print/PrinterSelection.h"

namespace {

constexpr int kScopeSession = 16000;

int ChannelCountHint(int traceLength)
{
    return traceLength == 1 ? 256 : traceLength == 2 ? 512 : 0;
}

} // namespace

void CZEV_Dlg::CreateScopeWindow()
{
    scope = new CPWideDlg(this);
    scope->commands = &usb;
    scope->moveOwnerToTop = [this] { MoveToTop(false); };
    scope->Create(this);
    scope->SetScopeSession(kScopeSession);
    scope->SetTitle("Channel");
}

void CZEV_Dlg::ShowScopeWindow()
{
    scope->RestorePlacement();
    {
        const BlocksLock lock;
        scopeAwaitsMainFrame_ = !IsPlacementValid(theApp.pWindowStates->scopeWindow);
    }
    scope->show();
    scope->ClearScope();
    scope->scope->InvalidateScope();
}

// A first start places the scope below the main window before the window
// manager has framed and placed the main window, which then covers the
// scope's top; once the frame is there, the scope goes below it again. A
// scope the operator hid meanwhile stays hidden.
void CZEV_Dlg::PlaceScopeBelowFramedWindow()
{
    if (!scopeAwaitsMainFrame_ || !scope || !scope->isVisible() || frameGeometry() == geometry()) {
        return;
    }
    scopeAwaitsMainFrame_ = false;
    scope->RestorePlacement();
}

void CZEV_Dlg::ToggleScopeWindow()
{
    if (!scope) {
        return;
    }
    scope->SetTitle(g_scopeTitle);
    if (scope->isVisible()) {
        scope->OnClose();
        scope->hide();
        return;
    }
    ShowScopeWindow();
}

void CZEV_Dlg::ShowSampleSpectrum(const DisplayedSample& sample, int traceLength)
{
    if (scope && scope->isVisible()) {
        scope->UpdateSpectrum(sample.block1, ChannelCountHint(traceLength), traceLength, true);
    }
}

void CZEV_Dlg::SelectPrinterAtStartup()
{
    pMenu->EnableMenuItem(MenuId::PrintScopePicture, MF_GRAYED);
    pMenu->EnableMenuItem(MenuId::StackingAutoPrint, MF_GRAYED);
    const PrinterMenuState state = SelectStartupPrinter(theApp.session.printerName);
    if (state.noDefaultPrinter) {
        AfxMessageBox("No default printer!!!", MB_ICONEXCLAMATION);
    }
    ApplyPrinterMenu(state);
}

void CZEV_Dlg::ApplyPrinterMenu(const PrinterMenuState& state)
{
    printerMenu_ = state;
    const unsigned flags = state.printItemsEnabled ? MF_ENABLED : MF_GRAYED;
    pMenu->EnableMenuItem(MenuId::StackingAutoPrint, flags);
    const bool autoPrint = CPWideDlg::AutoPrintOn();
    pMenu->EnableMenuItem(MenuId::PrintScopePicture,
                          state.printItemsEnabled && !autoPrint ? MF_ENABLED : MF_GRAYED);
    pMenu->SetMenuItemText(MenuId::SetPrinter, state.setPrinterText);
}

// A freshly loaded menu knows nothing of the printer found earlier.
void CZEV_Dlg::ReapplyPrinterMenu()
{
    ApplyPrinterMenu(printerMenu_);
    pMenu->CheckMenuItem(MenuId::StackingAutoPrint, CPWideDlg::AutoPrintOn() ? MF_CHECKED : MF_UNCHECKED);
}

void CZEV_Dlg::OnSetPrinter()
{
    // An empty print-setup dialog leaves the operator nothing to choose and
    // no hint why.
    if (PrinterNames().empty()) {
        AfxMessageBox("No printer installed !!!", MB_ICONEXCLAMATION);
        return;
    }
    std::string chosen;
    if (ShowPrintSetupDialog(this, theApp.session.printerName, chosen)) {
        theApp.session.printerName = chosen;
    }
    ApplyPrinterMenu(SelectChosenPrinter(theApp.session.printerName));
    prefs.SaveParameters();
}

void CZEV_Dlg::OnStackingAutoPrint()
{
    if (!scope) {
        return;
    }
    const bool on = scope->ToggleAutoPrint();
    pMenu->CheckMenuItem(MenuId::StackingAutoPrint, on ? MF_CHECKED : MF_UNCHECKED);
    pMenu->EnableMenuItem(MenuId::PrintScopePicture, on ? MF_GRAYED : MF_ENABLED);
}
