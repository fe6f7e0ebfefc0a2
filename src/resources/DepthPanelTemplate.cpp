#include "resources/DepthPanelIds.h"
#include "resources/DialogTemplates.h"

namespace DepthPanelId {
namespace {

// The panel fills the right part of the band above the depth-log image: its
// three buttons in a column at the left, then depth and speed, then scale,
// serial number, palette strip and the black-and-white switch, then the
// count-rate bar with its full scale and the count rate. The full-scale
// button, the full-scale static and the full-scale combo share one place:
// the panel shows one of them at a time.
const DialogTemplate kDepthPanel{
    kDepthPanelTemplateId,
    "",
    225,
    0,
    325,
    60,
    DS_CHILD,
    "DejaVu Sans",
    8,
    {
        {SetDepth, ControlKind::PushButton, "", 2, 2, 18, 17, CS_TABSTOP},
        {RecordingMode, ControlKind::PushButton, "", 2, 21, 18, 18, CS_TABSTOP},
        {Magnifier, ControlKind::PushButton, "", 2, 41, 18, 18, CS_TABSTOP},
        {DepthLabel, ControlKind::Static, "Depth", 24, 7, 26, 9, CS_NONE},
        {Depth, ControlKind::Frame, "", 52, 2, 90, 19, CS_NONE},
        {UnitLabel, ControlKind::Static, "M", 144, 9, 10, 9, CS_NONE},
        {DepthReference, ControlKind::Picture, "", 156, 5, 12, 13, CS_NONE},
        {Speed, ControlKind::Frame, "", 172, 2, 70, 19, CS_NONE},
        {UnitLabel, ControlKind::Static, "m/min", 244, 9, 30, 9, CS_NONE},
        {Scale, ControlKind::ComboBox, "", 24, 24, 44, 70, CS_DROPDOWNLIST | CS_TABSTOP},
        {SerialNumber, ControlKind::Static, "", 72, 25, 70, 12, CS_CENTER},
        {PaletteStrip, ControlKind::Frame, "", 146, 25, 124, 12, CS_NONE},
        {BlackAndWhite, ControlKind::CheckBox, "B/W", 276, 25, 44, 12, CS_TABSTOP},
        {CountBarStart, ControlKind::Static, "Gam. 0", 24, 46, 30, 9, CS_NONE},
        {CountBar, ControlKind::Progress, "", 56, 44, 148, 13, CS_NONE},
        {FullScaleButton, ControlKind::PushButton, "", 206, 44, 40, 13, CS_NONE},
        {FullScale, ControlKind::Static, "", 206, 46, 40, 9, CS_HIDDEN},
        {FullScaleCombo, ControlKind::ComboBox, "", 206, 44, 40, 80, CS_DROPDOWNLIST | CS_HIDDEN},
        {CountRate, ControlKind::Frame, "", 250, 42, 46, 17, CS_NONE},
        {CountUnit, ControlKind::Static, "CPS", 298, 46, 26, 9, CS_NONE},
    },
};

const DialogTemplateRegistration kDepthPanelRegistration(kDepthPanel);

} // namespace
} // namespace DepthPanelId
