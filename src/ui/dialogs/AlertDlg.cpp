/*
 * Turns an alarm code into a caption and a message and shows both in a modeless window.
 * OnInitDialog attaches and styles the message control before it calls SetAlert with code 0, so
 * the window starts with a text; later SetAlert calls replace caption and message together.
 */
#include "ui/dialogs/AlertDlg.h"

#include <QFont>

#include "platform/Controls.h"
#include "resources/AlarmIds.h"
#include "resources/IconIds.h"
#include "resources/Icons.h"

namespace {

constexpr int kMessagePixelSize = 12;
constexpr COLORREF kAlarmRed = RGB(255, 0, 0);

} // namespace

AlertText AlertTextFor(int code)
{
    // Codes are matched whole, not bit by bit: 3 does not give the texts of 1 and 2 but the null
    // pair.
    switch (code) {
    case 0:
        return {"Invalid Depth !!!", "Encoder Error"};
    case 1:
        return {"Low Battery.", "Low battery / Power Failure !!!"};
    case 2:
        return {"Consign error !!!", "Uphole data communication receiver consign error !!!"};
    case 4:
        return {"Consign error !!!", "Downhole communication data drive consign error !!!"};
    case 8:
        return {"Consign error !!!", "Depth/Time interval consigne error !!!"};
    default:
        return {nullptr, nullptr};
    }
}

CAlertDlg::CAlertDlg(QWidget* parent) : CDialogExt(kAlarmTemplateId, parent)
{
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Modeless, so the alarm can stay in view while the other windows are still used.
    setModal(false);
}

bool CAlertDlg::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    message.Attach(GetDlgItem(AlarmId::Message));
    QFont font = message.font();
    font.setBold(true);
    font.setPixelSize(kMessagePixelSize);
    message.setFont(font);
    message.SetTextColor(kAlarmRed);
    SetPicture(GetDlgItem(AlarmId::Icon), LoadIconResource(IconId::Alarm).pixmap(32, 32));
    SetAlert(0);
    return false;
}

void CAlertDlg::SetAlert(int code)
{
    const AlertText text = AlertTextFor(code);
    // Both pointers are null together, so testing the caption also protects the use of the message
    // below.
    if (text.caption == nullptr) {
        return;
    }
    setWindowTitle(QString::fromLatin1(text.caption));
    message.setText(QString::fromLatin1(text.message));
}
