#include "ui/depthpanel/PSetDepthDlg.h"

#include "app/ZEV.h"
#include "resources/DepthResetIds.h"

CPSetDepthDlg::CPSetDepthDlg(QWidget* parent) : CDialogExt(kDepthResetTemplateId, parent) {}

bool CPSetDepthDlg::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    SetDlgItemDouble(DepthResetId::Depth, 0.0, 2, false);
    GotoDlgCtrl(DepthResetId::Depth);
    return false;
}

// A refused entry sends nothing and keeps the dialog open for a correction:
// the logger's counter must never be loaded with a depth nobody entered.
void CPSetDepthDlg::OnOK()
{
    double depth = 0.0;
    if (!GetDlgItemDouble(DepthResetId::Depth, &depth)) {
        return;
    }
    {
        const BlocksLock lock;
        theApp.Params(lock).setDepth = depth + theApp.Sondes(lock).sondeLength / 100.0;
    }
    if (sendSetDepth) {
        sendSetDepth();
    }
    CDialogExt::OnOK();
}
