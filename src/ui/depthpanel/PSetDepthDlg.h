#pragma once
#include "ui/base/DialogExt.h"

// The depth-reset dialog: the operator enters the current depth and the
// logger loads its depth counter with it.
class CPSetDepthDlg : public CDialogExt
{
    Q_OBJECT
public:
    explicit CPSetDepthDlg(QWidget* parent = nullptr);
    void OnOK() override;
    // Sends the depth command; the main window points it at its link.
    std::function<void()> sendSetDepth;

protected:
    bool OnInitDialog() override;
};
