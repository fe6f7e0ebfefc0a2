#include "resources/AlarmIds.h"
#include "resources/DialogTemplates.h"

namespace AlarmId {
namespace {

// Wide enough for the longest alert in its bold 12-pixel font; two lines
// high, so that a longer one wraps instead of being cut.
const DialogTemplate kAlarm{
    kAlarmTemplateId,
    "",
    0,
    0,
    260,
    56,
    DS_CAPTION | DS_CENTER,
    "DejaVu Sans",
    8,
    {
        {Icon, ControlKind::Picture, "", 8, 8, 19, 20, CS_NONE},
        {Message, ControlKind::Static, "", 34, 8, 220, 22, CS_NONE},
        {Ok, ControlKind::PushButton, "OK", 105, 36, 50, 14, CS_DEFAULT | CS_TABSTOP},
    },
};

const DialogTemplateRegistration kAlarmRegistration(kAlarm);

} // namespace
} // namespace AlarmId
