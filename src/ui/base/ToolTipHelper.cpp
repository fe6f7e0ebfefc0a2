/*
 * Remembers a dialog and sets Qt tooltips on its controls, looked up by id. Create must come
 * first; the dialog is not owned here.
 */
#include "ui/base/ToolTipHelper.h"

#include <QWidget>

#include "platform/Dialog.h"
#include "platform/TextCodec.h"

bool CToolTipHelper::Create(CDialog* owner)
{
    owner_ = owner;
    return owner_ != nullptr;
}

bool CToolTipHelper::AddTool(const std::string& text, int controlId)
{
    if (owner_ == nullptr) {
        return false;
    }
    QWidget* control = owner_->GetDlgItem(controlId);
    if (control == nullptr) {
        return false;
    }
    control->setToolTip(FromCodePage(text));
    return true;
}
