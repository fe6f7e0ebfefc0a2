/*
 * Swaps template placeholders for drawn widgets and carries those widgets' notifications to the
 * dialog holding them. ReplaceTemplateControl adopts the new widget under the placeholder's id and
 * rectangle, copies its remaining state, then deletes it. NotifyOwner climbs the parent chain to
 * the nearest dialog and calls OnNotify directly, so the handler has finished when it returns.
 */
#include "platform/DrawnControl.h"

#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/GuiThreadCheck.h"

namespace {

void TakePlace(QWidget* drawn, QWidget* replaced)
{
    drawn->setFocusPolicy(replaced->focusPolicy());
    // Asked relative to the parent, so a dialog that is disabled just now does not leave the drawn
    // control disabled once the dialog is enabled again.
    drawn->setEnabled(replaced->isEnabledTo(replaced->parentWidget()));
    drawn->stackUnder(replaced);
    // Right after the replaced control in the chain, so that it is in its place
    // once that control is gone.
    QWidget::setTabOrder(replaced, drawn);
    drawn->setVisible(!replaced->isHidden());
}

} // namespace

bool AdoptDrawnControl(QWidget* drawn, QWidget* parent, int id, const QRect& rect)
{
    AssertGuiThread();
    if (auto* dialog = qobject_cast<CDialog*>(parent)) {
        parent = dialog->Client();
    }
    if (drawn == nullptr || parent == nullptr) {
        return false;
    }
    drawn->setParent(parent);
    SetControlId(drawn, id);
    drawn->setGeometry(rect);
    return true;
}

bool ReplaceTemplateControl(CDialog& owner, int id, QWidget* drawn)
{
    QWidget* replaced = owner.GetDlgItem(id);
    if (replaced == nullptr || drawn == nullptr || replaced == drawn) {
        return false;
    }
    // The old control gives up the id first, so the two never share it.
    SetControlId(replaced, 0);
    AdoptDrawnControl(drawn, owner.Client(), id, replaced->geometry());
    TakePlace(drawn, replaced);
    delete replaced;
    return true;
}

CDialog* OwnerDialog(const QWidget* control)
{
    for (QWidget* above = control != nullptr ? control->parentWidget() : nullptr; above != nullptr;
         above = above->parentWidget()) {
        if (auto* dialog = qobject_cast<CDialog*>(above)) {
            return dialog;
        }
    }
    return nullptr;
}

bool NotifyOwner(QWidget* drawn, const ControlNotification& notification)
{
    AssertGuiThread();
    CDialog* owner = OwnerDialog(drawn);
    if (owner == nullptr) {
        return false;
    }
    owner->OnNotify(ControlId(drawn), notification);
    return true;
}
