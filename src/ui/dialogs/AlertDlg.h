#pragma once
#include "ui/base/ColorStaticST.h"
#include "ui/base/DialogExt.h"

// The alarm window: a topmost window with the alarm's title as its caption
// and one red line of text; OK hides it.
class CAlertDlg : public CDialogExt
{
    Q_OBJECT
public:
    explicit CAlertDlg(QWidget* parent = nullptr);

    // Sets the caption and the message of a known alarm code; any other code
    // changes nothing.
    void SetAlert(int code);

    CColorStaticST message;

protected:
    bool OnInitDialog() override;
};

struct AlertText
{
    const char* caption;
    const char* message;
};
// The texts of an alarm code, null texts for a code that has none.
AlertText AlertTextFor(int code);
