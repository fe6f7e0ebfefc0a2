#include "resources/DialogTemplates.h"
#include "resources/PaletteIds.h"

namespace PaletteId {
namespace {

// The rest of the client area shows the selected colour map.
const DialogTemplate kPalette{
    kPaletteTemplateId,
    "Palette selector",
    0,
    0,
    219,
    53,
    DS_CAPTION | DS_SYSMENU,
    "DejaVu Sans",
    8,
    {
        {Ok, ControlKind::PushButton, "OK", 166, 22, 33, 12, CS_DEFAULT | CS_TABSTOP},
        {List, ControlKind::ComboBox, "", 132, 22, 27, 54, CS_SORTED | CS_TABSTOP},
        {Note, ControlKind::Static, "Static", 17, 22, 106, 12, CS_HIDDEN},
    },
};

const DialogTemplateRegistration kPaletteRegistration(kPalette);

} // namespace
} // namespace PaletteId
