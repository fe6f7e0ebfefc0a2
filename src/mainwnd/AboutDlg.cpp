#include "mainwnd/AboutDlg.h"

#include <QEvent>

#include "app/ZEV.h"
#include "mainwnd/MainWindowLayout.h"

CAboutDlg::CAboutDlg(QWidget* parent) : CDialogExt(AboutBoxLayout::kTemplateId, parent) {}

bool CAboutDlg::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    FillTexts();
    return true;
}

bool CAboutDlg::event(QEvent* event)
{
    const bool handled = CDialogExt::event(event);
    if (event->type() == QEvent::WindowActivate)
        FillTexts();
    return handled;
}

void CAboutDlg::FillTexts()
{
    SetDlgItemText(AboutBoxLayout::kOperatingSystem, "OS: " + theApp.GetOSName());
    SetDlgItemText(AboutBoxLayout::kLoggerSerial, theApp.deviceDescription.empty()
                                                      ? std::string("No device in USB")
                                                      : "Logger S/N : " + theApp.deviceSerial);
    SetDlgItemText(AboutBoxLayout::kVersion, std::string("ZEV version\xA0") + g_versionText);
    SetDlgItemText(AboutBoxLayout::kFixedLine, g_aboutLine);
}
