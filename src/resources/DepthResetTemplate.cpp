#include "resources/DepthResetIds.h"
#include "resources/DialogTemplates.h"

namespace DepthResetId {
namespace {

// The question above the field, the field and OK side by side.
const DialogTemplate kDepthReset{
    kDepthResetTemplateId,
    "Depth reset.",
    0,
    0,
    150,
    44,
    DS_CAPTION | DS_SYSMENU | DS_CENTER,
    "DejaVu Sans",
    8,
    {
        {Question, ControlKind::Static, "Are you sure of your setting ?", 8, 6, 136, 9, CS_NONE},
        {Depth, ControlKind::Edit, "", 8, 21, 64, 13, CS_RIGHT | CS_TABSTOP},
        {Ok, ControlKind::PushButton, "OK", 92, 20, 50, 14, CS_DEFAULT | CS_TABSTOP},
    },
};

const DialogTemplateRegistration kDepthResetRegistration(kDepthReset);

} // namespace
} // namespace DepthResetId
