#pragma once
#include <string>

class CDialog;

// The tooltips of one dialog: texts attached to its controls by id.
class CToolTipHelper
{
public:
    // Makes the dialog ready for tooltips; false without a dialog.
    bool Create(CDialog* owner);
    // Attaches `text` to the owner's control `controlId`; false before Create
    // or for a control the owner does not have.
    bool AddTool(const std::string& text, int controlId);
    bool IsCreated() const { return owner_ != nullptr; }

private:
    CDialog* owner_ = nullptr;
};
