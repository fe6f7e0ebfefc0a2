#include "resources/DialogTemplates.h"
#include "resources/HeaderPageIds.h"

namespace HeaderPageId {
namespace {

// The remarks under the logo; without Enter as a new line, Ctrl+Enter makes
// one and Enter stays with the dialog.
const DialogTemplate kRemarksPage{
    kRemarksPageTemplateId,
    "",
    11,
    20,
    360,
    178,
    DS_CHILD,
    "DejaVu Sans",
    8,
    {
        {kUnaddressed, ControlKind::Static, "Remaks", 7, 78, 60, 8, CS_NONE},
        {Remarks, ControlKind::Edit, "", 7, 88, 344, 85, CS_MULTILINE | CS_TABSTOP},
        {Logo, ControlKind::Picture, "", 252, 6, 100, 74, CS_NONE},
    },
};

const DialogTemplateRegistration kRemarksPageRegistration(kRemarksPage);

} // namespace
} // namespace HeaderPageId
