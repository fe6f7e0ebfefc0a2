/*
 * Lays out the winch page, a child page with the same size and origin as the probe page, and
 * registers it at start-up. The pulses per turn are whole, so that edit has CS_NUMBER. The
 * circumference edit lacks it, which leaves room for a decimal point: the setting is held in
 * tenths of a millimetre while the page's unit is mm, so 2505 stands for 250.5. Set has the same
 * number as on the probe page, which the separate namespaces allow.
 */
#include "resources/DialogTemplates.h"
#include "resources/WinchPageIds.h"

namespace WinchPageId {
namespace {

// Four rows of label and value, each number with its arrows and unit, "&Set"
// at the bottom right.
const DialogTemplate kWinchPage{
    kWinchPageTemplateId,
    "",
    11,
    20,
    219,
    154,
    DS_CHILD,
    "DejaVu Sans",
    8,
    {
        {DirectionLabel, ControlKind::Static, "Encoder &Direction", 10, 14, 90, 10, CS_NONE},
        {Direction, ControlKind::CheckBox, "", 104, 13, 12, 12, CS_TABSTOP},
        {NormalLabel, ControlKind::Static, "Normal", 118, 14, 50, 10, CS_NONE},
        {ResolutionLabel, ControlKind::Static, "Encoder &Resolution", 10, 40, 90, 10, CS_NONE},
        {Resolution, ControlKind::Edit, "", 104, 38, 50, 13, CS_NUMBER | CS_RIGHT | CS_TABSTOP},
        {ResolutionArrows, ControlKind::ScrollBar, "", 155, 38, 10, 13, CS_NONE},
        {ResolutionUnit, ControlKind::Static, "Pulse/T", 168, 40, 40, 10, CS_NONE},
        {CircumferenceLabel, ControlKind::Static, "Wheel &Circumference", 10, 66, 90, 10, CS_NONE},
        {Circumference, ControlKind::Edit, "", 104, 64, 50, 13, CS_RIGHT | CS_TABSTOP},
        {CircumferenceArrows, ControlKind::ScrollBar, "", 155, 64, 10, 13, CS_NONE},
        {CircumferenceUnit, ControlKind::Static, "mm", 168, 66, 40, 10, CS_NONE},
        {CableLabel, ControlKind::Static, "Cable &Type", 10, 92, 90, 10, CS_NONE},
        {CableType, ControlKind::ComboBox, "", 104, 90, 80, 60, CS_DROPDOWNLIST | CS_TABSTOP},
        {Set, ControlKind::PushButton, "&Set", 150, 128, 55, 15, CS_DEFAULT | CS_TABSTOP},
    },
};

const DialogTemplateRegistration kWinchPageRegistration(kWinchPage);

} // namespace
} // namespace WinchPageId
