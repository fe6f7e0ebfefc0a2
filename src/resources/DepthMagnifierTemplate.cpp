#include "resources/DepthMagnifierIds.h"
#include "resources/DialogTemplates.h"

namespace DepthMagnifierId {
namespace {

// Large digits with their units to the right; the unit labels are tall
// enough for the 40- and 24-pixel fonts the window gives them.
const DialogTemplate kDepthMagnifier{
    kDepthMagnifierTemplateId,
    "Depth magnifier",
    0,
    0,
    204,
    66,
    DS_CAPTION | DS_SYSMENU | DS_APPWINDOW,
    "DejaVu Sans",
    8,
    {
        {Depth, ControlKind::Frame, "", 4, 4, 144, 32, CS_NONE},
        {DepthUnit, ControlKind::Static, "M", 152, 6, 28, 28, CS_NONE},
        {Speed, ControlKind::Frame, "", 4, 40, 144, 22, CS_NONE},
        {SpeedUnit, ControlKind::Static, "m/min", 152, 43, 50, 18, CS_NONE},
    },
};

const DialogTemplateRegistration kDepthMagnifierRegistration(kDepthMagnifier);

} // namespace
} // namespace DepthMagnifierId
