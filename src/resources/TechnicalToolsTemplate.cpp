/*
 * Describes a dialog of five independent check boxes with two buttons in a row beneath them,
 * registered at start-up. The switches step by 13 units from y 7 to 59 and the buttons start at
 * 70, so a sixth switch at 72 would run into them unless the buttons and the height of 87 change
 * too.
 */
#include "resources/DialogTemplates.h"
#include "resources/TechnicalToolsIds.h"

namespace TechnicalToolsId {
namespace {

// Five switches one under the other, OK and Annuler on the right.
const DialogTemplate kTechnicalTools{
    kTechnicalToolsTemplateId,
    "Technical tools ",
    0,
    0,
    163,
    87,
    DS_CAPTION | DS_SYSMENU | DS_CENTER,
    "DejaVu Sans",
    8,
    {
        {Calibration, ControlKind::CheckBox, "CALIBRATION : ON/OFF", 7, 7, 150, 10, CS_TABSTOP},
        {Simulator, ControlKind::CheckBox, "Debugging tool - simulator (On/Off)", 7, 20, 150, 10, CS_TABSTOP},
        {DebugFile, ControlKind::CheckBox, "File : Debug_ZEV.log", 7, 33, 100, 10, CS_TABSTOP},
        {TraceFile, ControlKind::CheckBox, "File : Trace_ZEV.log", 7, 46, 100, 10, CS_TABSTOP},
        {ErrorFile, ControlKind::CheckBox, "file : error_ZEV.log", 7, 59, 100, 10, CS_TABSTOP},
        {Ok, ControlKind::PushButton, "OK", 56, 70, 48, 14, CS_DEFAULT | CS_TABSTOP},
        {Cancel, ControlKind::PushButton, "Annuler", 108, 70, 48, 14, CS_TABSTOP},
    },
};

const DialogTemplateRegistration kTechnicalToolsRegistration(kTechnicalTools);

} // namespace
} // namespace TechnicalToolsId
