/*
 * Describes the client page as one constant table and registers it at start-up; there is no other
 * code. Numbers in a row are x, y, width and height. The nine field rows step by 14 units from y
 * 6, so the ninth, the longitude, is at 6 + 8 * 14 = 118, and each caption sits 2 units lower than
 * its edit. The captions share one id, so that id cannot tell them apart.
 */
#include "resources/DialogTemplates.h"
#include "resources/HeaderPageIds.h"

namespace HeaderPageId {
namespace {

// One labelled field a row beside the logo, the other services grouped below.
const DialogTemplate kClientPage{
    kClientPageTemplateId,
    "",
    11,
    20,
    360,
    189,
    DS_CHILD,
    "DejaVu Sans",
    8,
    {
        {kUnaddressed, ControlKind::Static, "Project Heading", 7, 8, 68, 8, CS_NONE},
        {Project, ControlKind::Edit, "", 78, 6, 166, 12, CS_TABSTOP},
        {kUnaddressed, ControlKind::Static, "Main Log Title", 7, 22, 68, 8, CS_NONE},
        {LogName, ControlKind::Edit, "", 78, 20, 166, 12, CS_TABSTOP},
        {kUnaddressed, ControlKind::Static, "Company", 7, 36, 68, 8, CS_NONE},
        {Company, ControlKind::Edit, "", 78, 34, 166, 12, CS_TABSTOP},
        {kUnaddressed, ControlKind::Static, "Well", 7, 50, 68, 8, CS_NONE},
        {Wellname, ControlKind::Edit, "", 78, 48, 166, 12, CS_TABSTOP},
        {kUnaddressed, ControlKind::Static, "Field", 7, 64, 68, 8, CS_NONE},
        {Fieldname, ControlKind::Edit, "", 78, 62, 166, 12, CS_TABSTOP},
        {kUnaddressed, ControlKind::Static, "Country", 7, 78, 68, 8, CS_NONE},
        {Country, ControlKind::Edit, "", 78, 76, 166, 12, CS_TABSTOP},
        {kUnaddressed, ControlKind::Static, "State", 7, 92, 68, 8, CS_NONE},
        {State, ControlKind::Edit, "", 78, 90, 166, 12, CS_TABSTOP},
        {kUnaddressed, ControlKind::Static, "Latitude", 7, 106, 68, 8, CS_NONE},
        {Latitude, ControlKind::Edit, "", 78, 104, 166, 12, CS_TABSTOP},
        {kUnaddressed, ControlKind::Static, "Longitude", 7, 120, 68, 8, CS_NONE},
        {Longitude, ControlKind::Edit, "", 78, 118, 166, 12, CS_TABSTOP},
        {kUnaddressed, ControlKind::GroupBox, "OtherServices", 7, 134, 345, 50, CS_NONE},
        {OtherServices1, ControlKind::Edit, "", 14, 148, 108, 12, CS_TABSTOP},
        {OtherServices2, ControlKind::Edit, "", 125, 148, 108, 12, CS_TABSTOP},
        {OtherServices3, ControlKind::Edit, "", 236, 148, 108, 12, CS_TABSTOP},
        {OtherServices4, ControlKind::Edit, "", 14, 166, 108, 12, CS_TABSTOP},
        {OtherServices5, ControlKind::Edit, "", 125, 166, 108, 12, CS_TABSTOP},
        {Logo, ControlKind::Picture, "", 252, 6, 100, 74, CS_NONE},
    },
};

// Must stay below kClientPage: objects in one source file are initialised in the order they are
// defined, so the table is complete when this constructor receives it. Placed above it, the
// registration would be handed a table not yet built.
const DialogTemplateRegistration kClientPageRegistration(kClientPage);

} // namespace
} // namespace HeaderPageId
