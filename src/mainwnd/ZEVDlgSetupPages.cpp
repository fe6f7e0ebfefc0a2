/*
 * Bundles actions of the main window as callbacks for the setup pages; each captures this, so none
 * may run after the window ends.
 */
#include "mainwnd/ZEVDlg.h"

PageServices CZEV_Dlg::SetupPageServices()
{
    PageServices services;
    services.sendCommand = [this](std::uint8_t code) { usb.Send(code); };
    services.saveParameters = [this] { prefs.SaveParameters(); };
    services.resetDisplays = [this] { ResetDisplays(false, true); };
    services.setScopeTitle = [this](const std::string& title) {
        if (scope) {
            scope->SetTitle(title);
        }
    };
    return services;
}
