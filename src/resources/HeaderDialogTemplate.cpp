#include "resources/DialogTemplates.h"
#include "resources/HeaderDialogIds.h"

namespace HeaderDialogId {
namespace {

// The tabs over a frame that the pages cover, the four buttons under it.
const DialogTemplate kHeaderDialog{
    kHeaderDialogTemplateId,
    "",
    0,
    0,
    382,
    237,
    DS_CAPTION | DS_SYSMENU | DS_CENTER,
    "DejaVu Sans",
    8,
    {
        {Tabs, ControlKind::Tab, "", 8, 0, 368, 14, CS_TABSTOP},
        {PageFrame, ControlKind::GroupBox, "", 8, 11, 368, 202, CS_NONE},
        {Load, ControlKind::PushButton, "&Load", 160, 219, 44, 13, CS_TABSTOP},
        {Reset, ControlKind::PushButton, "&Reset", 217, 219, 44, 13, CS_TABSTOP},
        {Cancel, ControlKind::PushButton, "&Cancel", 274, 219, 44, 13, CS_TABSTOP},
        {Save, ControlKind::PushButton, "&Save", 330, 219, 45, 13, CS_TABSTOP},
    },
};

const DialogTemplateRegistration kHeaderDialogRegistration(kHeaderDialog);

} // namespace
} // namespace HeaderDialogId
