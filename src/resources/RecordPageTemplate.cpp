/*
 * Builds the header page for the casing and bit records as a table of controls that is registered
 * during start-up. Captions and group boxes share kUnaddressed, so an id cannot tell one caption
 * from another. RunNo and Logo also appear in the run page's table, so changing either id affects
 * both pages. Rows step by 14 units: the casing edits sit at y 36, 50, 64 and 78, and the last one
 * ends at 90, inside the group that ends at 98.
 */
#include "resources/DialogTemplates.h"
#include "resources/HeaderPageIds.h"

namespace HeaderPageId {
namespace {

// The run number, then the casing and the bit records each in its group.
// Their values carry decimals, so the edits take any text and the page
// checks it.
const DialogTemplate kRecordPage{
    kRecordPageTemplateId,
    "",
    11,
    20,
    360,
    184,
    DS_CHILD,
    "DejaVu Sans",
    8,
    {
        {kUnaddressed, ControlKind::Static, "Run No", 7, 8, 60, 8, CS_NONE},
        {RunNo, ControlKind::Edit, "", 70, 6, 60, 12, CS_TABSTOP | CS_NUMBER | CS_RIGHT},
        {kUnaddressed, ControlKind::GroupBox, "Casing Record", 7, 24, 236, 74, CS_NONE},
        {kUnaddressed, ControlKind::Static, "Size", 14, 38, 56, 8, CS_NONE},
        {CasingSize, ControlKind::Edit, "", 78, 36, 70, 12, CS_TABSTOP | CS_RIGHT},
        {kUnaddressed, ControlKind::Static, "Weight", 14, 52, 56, 8, CS_NONE},
        {CasingWeight, ControlKind::Edit, "", 78, 50, 70, 12, CS_TABSTOP | CS_RIGHT},
        {kUnaddressed, ControlKind::Static, "From", 14, 66, 56, 8, CS_NONE},
        {CasingFrom, ControlKind::Edit, "", 78, 64, 70, 12, CS_TABSTOP | CS_RIGHT},
        {kUnaddressed, ControlKind::Static, "To", 14, 80, 56, 8, CS_NONE},
        {CasingTo, ControlKind::Edit, "", 78, 78, 70, 12, CS_TABSTOP | CS_RIGHT},
        {kUnaddressed, ControlKind::GroupBox, "BitRecord", 7, 104, 236, 60, CS_NONE},
        {kUnaddressed, ControlKind::Static, "Bit", 14, 118, 56, 8, CS_NONE},
        {Bit, ControlKind::Edit, "", 78, 116, 70, 12, CS_TABSTOP | CS_RIGHT},
        {kUnaddressed, ControlKind::Static, "From", 14, 132, 56, 8, CS_NONE},
        {BitFrom, ControlKind::Edit, "", 78, 130, 70, 12, CS_TABSTOP | CS_RIGHT},
        {kUnaddressed, ControlKind::Static, "To", 14, 146, 56, 8, CS_NONE},
        {BitTo, ControlKind::Edit, "", 78, 144, 70, 12, CS_TABSTOP | CS_RIGHT},
        {Logo, ControlKind::Picture, "", 252, 6, 100, 74, CS_NONE},
    },
};

// Has to follow the table, whose control list must be constructed before the registration takes
// it.
const DialogTemplateRegistration kRecordPageRegistration(kRecordPage);

} // namespace
} // namespace HeaderPageId
