#include "mainwnd/ZEVDlg.h"

PageServices CZEV_Dlg::SetupPageServices()
{
    PageServices services;
    services.sendCommand = [this](std::uint8_t code) {
        if (code == 0x03)
            usb.SendCmd3();
        else if (code == 0x08)
            usb.SendCmd8();
        else if (code == 0x0A)
            usb.SendCmd10();
    };
    services.saveParameters = [this] { prefs.SaveParameters(); };
    services.resetDisplays = [this] { ResetDisplays(false, true); };
    services.setScopeTitle = [this](const std::string& title) {
        if (scope)
            scope->SetTitle(title);
    };
    return services;
}
