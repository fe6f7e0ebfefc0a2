#include "resources/DialogTemplates.h"
#include "resources/MainWindowIds.h"

namespace {

const DialogTemplate kMainWindow{
    kMainWindowTemplateId,
    "uDrelLogger VR",
    0,
    0,
    550,
    324,
    DS_VISIBLE | DS_APPWINDOW | DS_CAPTION | DS_SYSMENU | DS_RESIZABLE | DS_MINMAX,
    "DejaVu Sans",
    8,
    {
        {MainWindowId::LogImageFrame, ControlKind::Frame, "", 3, 61, 545, 249, CS_NONE},
        {MainWindowId::Progress, ControlKind::Progress, "", 4, 313, 545, 11, CS_HIDDEN},
        // Never shown: it only gives Enter a default button to reach. It sits
        // in the band the probe-control bar and the depth panel cover.
        {MainWindowId::HiddenOk, ControlKind::PushButton, "OK", 3, 44, 50, 14, CS_HIDDEN | CS_DEFAULT},
    },
};

const DialogTemplateRegistration kMainWindowRegistration(kMainWindow);

} // namespace
