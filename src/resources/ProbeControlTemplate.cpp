#include "resources/DialogTemplates.h"
#include "resources/ProbeControlIds.h"

namespace ProbeControlId {
namespace {

// The bar fills the left part of the band above the depth-log image: a
// caption line, the transport buttons with the player speed beside them and
// the two window buttons at the right, then the five counters, then the
// status line. The counters are placeholders the program draws over.
const DialogTemplate kProbeControl{
    kProbeControlTemplateId,
    "",
    0,
    0,
    225,
    60,
    DS_CHILD,
    "DejaVu Sans",
    8,
    {
        {Caption, ControlKind::Static, "", 0, 0, 225, 10, CS_CENTER},
        {Power, ControlKind::PushButton, "", 2, 12, 22, 20, CS_TABSTOP},
        {Record, ControlKind::PushButton, "", 26, 12, 22, 20, CS_TABSTOP},
        {Stop, ControlKind::PushButton, "", 50, 12, 22, 20, CS_TABSTOP},
        {Pause, ControlKind::PushButton, "", 74, 12, 22, 20, CS_TABSTOP},
        {Play, ControlKind::PushButton, "", 98, 12, 22, 20, CS_TABSTOP},
        {ResetPlayer, ControlKind::PushButton, "", 122, 12, 22, 20, CS_TABSTOP},
        {PlayerSpeed, ControlKind::Trackbar, "", 146, 14, 28, 16, CS_HORIZONTAL | CS_HIDDEN | CS_TABSTOP},
        {LoggerSetup, ControlKind::PushButton, "", 177, 12, 22, 20, CS_TABSTOP},
        {Scope, ControlKind::PushButton, "", 201, 12, 22, 20, CS_TABSTOP},
        {Voltage, ControlKind::Frame, "", 2, 34, 40, 12, CS_NONE},
        {Current, ControlKind::Frame, "", 44, 34, 40, 12, CS_NONE},
        {ElapsedTime, ControlKind::Frame, "", 86, 34, 50, 12, CS_HIDDEN},
        {ValidFrames, ControlKind::Frame, "", 138, 34, 42, 12, CS_NONE},
        {ErrorFrames, ControlKind::Frame, "", 182, 34, 41, 12, CS_NONE},
        {StatusLine, ControlKind::Static, "", 2, 48, 221, 10, CS_NONE},
    },
};

const DialogTemplateRegistration kProbeControlRegistration(kProbeControl);

} // namespace
} // namespace ProbeControlId
