#include "resources/AboutBoxIds.h"
#include "resources/DialogTemplates.h"

namespace {

// The texts are filled in when the box is activated; the operating system and
// the fixed line are long, so they take the full width under the button.
const DialogTemplate kAboutBox{
    kAboutBoxTemplateId,
    "About ZEV Acquisition Software",
    0,
    0,
    235,
    55,
    DS_CAPTION | DS_SYSMENU | DS_CENTER,
    "DejaVu Sans",
    8,
    {
        {AboutBoxId::ProgramIcon, ControlKind::Picture, "", 8, 6, 19, 20, CS_NONE},
        {AboutBoxId::Version, ControlKind::Static, "", 34, 6, 138, 9, CS_NONE},
        {AboutBoxId::FixedLine, ControlKind::Static, "", 34, 21, 197, 9, CS_NONE},
        {AboutBoxId::OperatingSystem, ControlKind::Static, "", 34, 32, 197, 9, CS_NONE},
        {AboutBoxId::LoggerSerial, ControlKind::Static, "", 34, 43, 197, 9, CS_NONE},
        {AboutBoxId::Ok, ControlKind::PushButton, "OK", 178, 5, 50, 14, CS_DEFAULT | CS_TABSTOP | CS_GROUP},
    },
};

const DialogTemplateRegistration kAboutBoxRegistration(kAboutBox);

} // namespace
