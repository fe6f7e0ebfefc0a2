#pragma once
#include "ui/base/DialogExt.h"

// The About box: version, the fixed line, the operating system and the
// logger's serial number, filled anew at every activation.
class CAboutDlg : public CDialogExt
{
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    void FillTexts();

protected:
    bool OnInitDialog() override;
    bool event(QEvent* event) override;
};
