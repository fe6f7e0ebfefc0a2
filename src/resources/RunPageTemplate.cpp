/*
 * Builds the run page of the header as two columns of label and edit pairs, registered during
 * start-up. It has the 360-unit width and (11, 20) origin of the record and remarks pages. Rows
 * step by 14 units, and a label sits 2 units below the top of its edit: Date has its edit at y 20
 * and its label at 22. The right column can start at y 86 since the logo ends at 6 + 74 = 80, and
 * its last edit ends at 182, inside the height of 191.
 */
#include "resources/DialogTemplates.h"
#include "resources/HeaderPageIds.h"

namespace HeaderPageId {
namespace {

// The run's own values on the left; the people and the fluid on the right,
// under the logo. Depths and the temperature take signed numbers with
// decimals, so their edits take any text and the page checks it.
const DialogTemplate kRunPage{
    kRunPageTemplateId,
    "",
    11,
    20,
    360,
    191,
    DS_CHILD,
    "DejaVu Sans",
    8,
    {
        {kUnaddressed, ControlKind::Static, "Run No", 7, 8, 60, 8, CS_NONE},
        {RunNo, ControlKind::Edit, "", 70, 6, 60, 12, CS_TABSTOP | CS_NUMBER | CS_RIGHT},
        {kUnaddressed, ControlKind::Static, "Date", 7, 22, 60, 8, CS_NONE},
        {Date, ControlKind::Edit, "", 70, 20, 110, 12, CS_TABSTOP},
        {kUnaddressed, ControlKind::Static, "Type of log", 7, 36, 60, 8, CS_NONE},
        {LogType, ControlKind::Edit, "", 70, 34, 110, 12, CS_TABSTOP},
        {kUnaddressed, ControlKind::Static, "Depth Driller", 7, 50, 60, 8, CS_NONE},
        {DepthDriller, ControlKind::Edit, "", 70, 48, 60, 12, CS_TABSTOP | CS_RIGHT},
        {kUnaddressed, ControlKind::Static, "Depth Logger", 7, 64, 60, 8, CS_NONE},
        {DepthLogger, ControlKind::Edit, "", 70, 62, 60, 12, CS_TABSTOP | CS_RIGHT},
        {kUnaddressed, ControlKind::Static, "Log Deepest", 7, 78, 60, 8, CS_NONE},
        {Deepest, ControlKind::Edit, "", 70, 76, 60, 12, CS_TABSTOP | CS_RIGHT},
        {kUnaddressed, ControlKind::Static, "Log Shallow", 7, 92, 60, 8, CS_NONE},
        {Shallow, ControlKind::Edit, "", 70, 90, 60, 12, CS_TABSTOP | CS_RIGHT},
        {kUnaddressed, ControlKind::Static, "Fluid in Hole", 7, 106, 60, 8, CS_NONE},
        {Fluid, ControlKind::Edit, "", 70, 104, 110, 12, CS_TABSTOP},
        {kUnaddressed, ControlKind::Static, "Log Engeneer", 190, 88, 56, 8, CS_NONE},
        {Engineer, ControlKind::Edit, "", 248, 86, 104, 12, CS_TABSTOP},
        {kUnaddressed, ControlKind::Static, "Salinity", 190, 102, 56, 8, CS_NONE},
        {Salinity, ControlKind::Edit, "", 248, 100, 104, 12, CS_TABSTOP},
        {kUnaddressed, ControlKind::Static, "Density", 190, 116, 56, 8, CS_NONE},
        {FluidDensity, ControlKind::Edit, "", 248, 114, 104, 12, CS_TABSTOP},
        {kUnaddressed, ControlKind::Static, "Level", 190, 130, 56, 8, CS_NONE},
        {FluidLevel, ControlKind::Edit, "", 248, 128, 104, 12, CS_TABSTOP},
        {kUnaddressed, ControlKind::Static, "Max. Temp.", 190, 144, 56, 8, CS_NONE},
        {MaxTemperature, ControlKind::Edit, "", 248, 142, 60, 12, CS_TABSTOP | CS_RIGHT},
        {kUnaddressed, ControlKind::Static, "Rig. Time.", 190, 158, 56, 8, CS_NONE},
        {RigTime, ControlKind::Edit, "", 248, 156, 104, 12, CS_TABSTOP},
        {kUnaddressed, ControlKind::Static, "Witnessed by.", 190, 172, 56, 8, CS_NONE},
        {Witness, ControlKind::Edit, "", 248, 170, 104, 12, CS_TABSTOP},
        {Logo, ControlKind::Picture, "", 252, 6, 100, 74, CS_NONE},
    },
};

// This object exists for what its constructor does at start-up; nothing refers to it by name. It
// must therefore stay below the table it is given, and if this source goes into a static library,
// a linker may leave the whole object file out unless something else in it is needed.
const DialogTemplateRegistration kRunPageRegistration(kRunPage);

} // namespace
} // namespace HeaderPageId
