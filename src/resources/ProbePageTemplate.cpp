/*
 * Lays out the probe page as one constant table and passes it to a registration object while the
 * program starts. The child page measures 219 by 154 units at (11, 20), the same frame the winch
 * page uses. The voltage edit takes digits only, while the sonde and the CPS limit are picked from
 * lists.
 */
#include "resources/DialogTemplates.h"
#include "resources/ProbePageIds.h"

namespace ProbePageId {
namespace {

// Voltage and sonde on top, the count display's settings in their group below,
// "&Set" at the bottom right.
const DialogTemplate kProbePage{
    kProbePageTemplateId,
    "",
    11,
    20,
    219,
    154,
    DS_CHILD,
    "DejaVu Sans",
    8,
    {
        {VoltageLabel, ControlKind::Static, "Supply &Voltage", 10, 14, 70, 10, CS_NONE},
        {Voltage, ControlKind::Edit, "", 84, 12, 40, 13, CS_NUMBER | CS_RIGHT | CS_TABSTOP},
        {VoltageArrows, ControlKind::ScrollBar, "", 125, 12, 10, 13, CS_NONE},
        {VoltageUnit, ControlKind::Static, "V", 138, 14, 20, 10, CS_NONE},
        {SondeLabel, ControlKind::Static, "S&onde : S/N", 10, 38, 70, 10, CS_NONE},
        {Sonde, ControlKind::ComboBox, "", 84, 36, 50, 80, CS_DROPDOWNLIST | CS_TABSTOP},
        {Add, ControlKind::PushButton, "Add", 140, 35, 34, 14, CS_TABSTOP},
        {Remove, ControlKind::PushButton, "Remove", 176, 35, 36, 14, CS_TABSTOP},
        {GammaGroup, ControlKind::GroupBox, "Natural Gamma", 6, 58, 206, 62, CS_NONE},
        {MaxCpsLabel, ControlKind::Static, "&Maximum CPS : ", 14, 74, 66, 10, CS_NONE},
        {MaxCps, ControlKind::ComboBox, "", 84, 72, 60, 100, CS_DROPDOWNLIST | CS_TABSTOP},
        {Average, ControlKind::CheckBox, "&Average", 14, 96, 60, 12, CS_TABSTOP},
        {AverageCount, ControlKind::Static, "", 84, 96, 30, 12, CS_SUNKEN | CS_CENTER},
        {AverageArrows, ControlKind::ScrollBar, "", 115, 96, 10, 13, CS_NONE},
        {Set, ControlKind::PushButton, "&Set", 150, 128, 55, 15, CS_DEFAULT | CS_TABSTOP},
    },
};

// Must stay below the table: objects of one source file are initialized from top to bottom, so the
// table is complete when the constructor receives it.
const DialogTemplateRegistration kProbePageRegistration(kProbePage);

} // namespace
} // namespace ProbePageId
