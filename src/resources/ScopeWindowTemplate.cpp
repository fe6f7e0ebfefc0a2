/*
 * Lays out the scope window: the picture's place takes x 2 to 481, and the controls fill a narrow
 * column from x 483 to 551. The voltage is a static text beside its arrows, so it cannot be typed,
 * while the cursor is an edit. A hex escape in the texts runs on through every hex digit after it:
 * "T\xB0 Compensation" works because a blank ends the escape, whereas a C straight after B0 would
 * be read as part of it.
 */
#include "resources/DialogTemplates.h"
#include "resources/ScopeWindowIds.h"

namespace ScopeWindowId {
namespace {

// No caption: the window is moved by dragging the scope picture.
// Texts are Windows-1252 ("\xB0" is the degree sign).
const DialogTemplate kScopeWindow{
    kScopeWindowTemplateId,
    "",
    0,
    0,
    552,
    110,
    DS_SYSMENU | DS_RESIZABLE | DS_APPWINDOW,
    "DejaVu Sans",
    8,
    {
        {ScopeControl, ControlKind::Frame, "", 2, 2, 479, 107, CS_NONE},
        {Close, ControlKind::PushButton, "", 540, 2, 11, 9, CS_DEFAULT | CS_TABSTOP},
        {Hidden, ControlKind::PushButton, "Button1", 508, 4, 13, 10, CS_HIDDEN | CS_DISABLED},
        {FullScaleLabel, ControlKind::Static, "CPS", 487, 3, 14, 8, CS_NONE},
        {FullScale, ControlKind::ComboBox, "", 483, 12, 32, 76, CS_DROPDOWNLIST | CS_TABSTOP},
        {SpotLabel, ControlKind::Static, "Spot", 521, 3, 16, 8, CS_NONE},
        {Spot, ControlKind::ComboBox, "", 518, 12, 32, 76, CS_DROPDOWNLIST | CS_TABSTOP},
        {CompensationGroup, ControlKind::GroupBox, "T\xB0 Compensation", 484, 28, 65, 55, CS_NONE},
        {AutoCompensation, ControlKind::CheckBox, "Auto", 487, 35, 57, 14, CS_TABSTOP},
        {Voltage, ControlKind::Static, "", 494, 51, 27, 12, CS_CENTER},
        {VoltageSpin, ControlKind::ScrollBar, "", 521, 50, 9, 14, CS_NONE},
        {VoltageUnit, ControlKind::Static, "V", 535, 54, 8, 9, CS_NONE},
        {Temperature, ControlKind::Static, "", 494, 67, 27, 12, CS_CENTER},
        {TemperatureUnit, ControlKind::Static, "T\xB0", 523, 69, 8, 8, CS_NONE},
        {Cursor, ControlKind::Edit, "", 493, 92, 30, 12, CS_CENTER | CS_TABSTOP},
        {CursorSpin, ControlKind::ScrollBar, "", 522, 92, 9, 14, CS_NONE},
        {CursorGroup, ControlKind::GroupBox, "Cursor (MeV)", 484, 83, 55, 26, CS_NONE},
    },
};

// Stays below the table so that the table is constructed first.
const DialogTemplateRegistration kScopeWindowRegistration(kScopeWindow);

} // namespace
} // namespace ScopeWindowId
