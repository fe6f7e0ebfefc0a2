#include "resources/DialogTemplates.h"
#include "resources/LoggerSetupIds.h"

namespace LoggerSetupId {
namespace {

// The tabs along the top edge and a frame behind the page that each tab shows.
const DialogTemplate kLoggerSetup{
    kLoggerSetupTemplateId,
    "Logger Setup",
    0,
    0,
    243,
    190,
    DS_CAPTION | DS_SYSMENU | DS_CENTER,
    "DejaVu Sans",
    8,
    {
        {Tabs, ControlKind::Tab, "", 8, 0, 226, 14, CS_TABSTOP},
        {PageFrame, ControlKind::GroupBox, "", 8, 9, 227, 171, CS_NONE},
    },
};

const DialogTemplateRegistration kLoggerSetupRegistration(kLoggerSetup);

} // namespace
} // namespace LoggerSetupId
