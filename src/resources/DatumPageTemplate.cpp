/*
 * Describes the datum page as one constant table and registers it at start-up. Its ids come from
 * the same namespace as the client page's, and the logo has the same rectangle on both pages, so
 * move it in both to keep them aligned. The seven rows step by 14 units, the last edit being at 6
 * + 6 * 14 = 90.
 */
#include "resources/DialogTemplates.h"
#include "resources/HeaderPageIds.h"

namespace HeaderPageId {
namespace {

// One labelled field a row beside the logo; the three levels take signed
// numbers with decimals, so their edits take any text and the page checks it.
const DialogTemplate kDatumPage{
    kDatumPageTemplateId,
    "",
    11,
    20,
    360,
    142,
    DS_CHILD,
    "DejaVu Sans",
    8,
    {
        {kUnaddressed, ControlKind::Static, "PermanentDatum", 7, 8, 70, 8, CS_NONE},
        {PermanentDatum, ControlKind::Edit, "", 80, 6, 164, 12, CS_TABSTOP},
        {kUnaddressed, ControlKind::Static, "Elevation", 7, 22, 70, 8, CS_NONE},
        {Elevation, ControlKind::Edit, "", 80, 20, 164, 12, CS_TABSTOP},
        {kUnaddressed, ControlKind::Static, "Log Datum", 7, 36, 70, 8, CS_NONE},
        {LogDatum, ControlKind::Edit, "", 80, 34, 164, 12, CS_TABSTOP},
        {kUnaddressed, ControlKind::Static, "Drilling Datum", 7, 50, 70, 8, CS_NONE},
        {DrillingDatum, ControlKind::Edit, "", 80, 48, 164, 12, CS_TABSTOP},
        {kUnaddressed, ControlKind::Static, "Kelly Bushing Elev", 7, 64, 70, 8, CS_NONE},
        {KellyBushing, ControlKind::Edit, "", 80, 62, 70, 12, CS_TABSTOP | CS_RIGHT},
        {kUnaddressed, ControlKind::Static, "Drill Floor", 7, 78, 70, 8, CS_NONE},
        {DrillFloor, ControlKind::Edit, "", 80, 76, 70, 12, CS_TABSTOP | CS_RIGHT},
        {kUnaddressed, ControlKind::Static, "Ground Level", 7, 92, 70, 8, CS_NONE},
        {GroundLevel, ControlKind::Edit, "", 80, 90, 70, 12, CS_TABSTOP | CS_RIGHT},
        {Logo, ControlKind::Picture, "", 252, 6, 100, 74, CS_NONE},
    },
};

// Both objects live until the program exits, and destruction runs in reverse order of
// construction, so the registration goes before the table it was given. Swapping the two
// definitions would reverse that.
const DialogTemplateRegistration kDatumPageRegistration(kDatumPage);

} // namespace
} // namespace HeaderPageId
