/*
 * Wraps the main dialog's modal loop: the message-box title is set before it, and the instance is
 * unpublished after it.
 */
#include "mainwnd/MainWindow.h"

#include "app/ZEV.h"
#include "mainwnd/ZEVDlg.h"
#include "platform/MessageBox.h"

MainWindow::MainWindow() : dialog_(std::make_unique<CZEV_Dlg>()) {}

MainWindow::~MainWindow() = default;

int MainWindow::DoModal()
{
    SetMessageBoxTitle(g_appTitle);
    const int result = dialog_->DoModal();
    theApp.instanceChecker.Unpublish();
    return result;
}
