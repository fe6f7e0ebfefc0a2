/*
 * Fills the About box when it is initialised and again whenever its window is activated. Both
 * paths end in FillTexts, which reads the current values each time, so a logger found while the
 * box is open appears at the next activation.
 */
#include "mainwnd/AboutDlg.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>

#include "app/ZEV.h"
#include "resources/AboutBoxIds.h"
#include "resources/IconIds.h"
#include "resources/Icons.h"

CAboutDlg::CAboutDlg(QWidget* parent) : CDialogExt(kAboutBoxTemplateId, parent) {}

bool CAboutDlg::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    // A template without this label gives null here and the box simply has no icon.
    if (auto* icon = qobject_cast<QLabel*>(GetDlgItem(AboutBoxId::ProgramIcon))) {
        icon->setPixmap(QPixmap::fromImage(LoadIconImage(IconId::Program, 32)));
    }
    FillTexts();
    return true;
}

bool CAboutDlg::event(QEvent* event)
{
    const bool handled = CDialogExt::event(event);
    if (event->type() == QEvent::WindowActivate) {
        FillTexts();
    }
    return handled;
}

void CAboutDlg::FillTexts()
{
    SetDlgItemText(AboutBoxId::OperatingSystem, "OS: " + theApp.GetOSName());
    // The receive thread sets it when it finds a logger.
    const DeviceIdentity device = SnapshotDeviceIdentity();
    // An empty description means that no receive thread has stored an identity yet.
    SetDlgItemText(AboutBoxId::LoggerSerial, device.deviceDescription.empty()
                                                 ? std::string("No device in USB")
                                                 : "Logger S/N : " + device.deviceSerial);
    SetDlgItemText(AboutBoxId::Version, std::string("ZEV version\xA0") + g_versionText);
    SetDlgItemText(AboutBoxId::FixedLine, g_aboutLine);
}
