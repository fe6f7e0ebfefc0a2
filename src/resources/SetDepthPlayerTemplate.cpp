/*
 * Describes the captioned, centred dialog that asks for a depth range and registers it at
 * start-up. The two labels use -1 and -2, which keeps them distinct from the positive ids of the
 * other controls. Neither depth edit has CS_NUMBER, so the fields are not limited to digits.
 */
#include "resources/DialogTemplates.h"
#include "resources/SetDepthPlayerIds.h"

namespace SetDepthPlayerId {
namespace {

// The two depths side by side with their buttons, the run's span and the
// limit message below.
const DialogTemplate kSetDepthPlayer{
    kSetDepthPlayerTemplateId,
    "Set start and end depht to export",
    0,
    0,
    200,
    92,
    DS_CAPTION | DS_SYSMENU | DS_CENTER,
    "DejaVu Sans",
    8,
    {
        {StartLabel, ControlKind::Static, "Begining at :", 8, 10, 52, 9, CS_NONE},
        {StartDepth, ControlKind::Edit, "", 62, 8, 64, 12, CS_RIGHT | CS_TABSTOP},
        {EndLabel, ControlKind::Static, "End at :", 8, 28, 52, 9, CS_NONE},
        {EndDepth, ControlKind::Edit, "", 62, 26, 64, 12, CS_RIGHT | CS_TABSTOP},
        {Set, ControlKind::PushButton, "Set", 140, 7, 52, 14, CS_DEFAULT | CS_TABSTOP},
        {All, ControlKind::PushButton, "All", 140, 25, 52, 14, CS_TABSTOP},
        {Infos, ControlKind::Static, "Infos", 8, 48, 184, 10, CS_NONE},
        {Alert, ControlKind::Static, "Alert", 8, 64, 184, 20, CS_NONE},
    },
};

// Initialized after the table above, which it takes as its argument.
const DialogTemplateRegistration kSetDepthPlayerRegistration(kSetDepthPlayer);

} // namespace
} // namespace SetDepthPlayerId
