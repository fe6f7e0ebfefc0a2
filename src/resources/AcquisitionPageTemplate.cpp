#include "resources/AcquisitionPageIds.h"
#include "resources/DialogTemplates.h"

namespace AcquisitionPageId {
namespace {

// The trace length on top, the two sampling intervals below it, each with
// the value the logger reports beside it. The edit, arrows and button stay
// in the template hidden.
const DialogTemplate kAcquisitionPage{
    kAcquisitionPageTemplateId,
    "",
    11,
    20,
    219,
    154,
    DS_CHILD,
    "DejaVu Sans",
    8,
    {
        {TraceGroup, ControlKind::GroupBox, "Trace length", 4, 4, 211, 32, CS_NONE},
        {TraceLength, ControlKind::ComboBox, "", 12, 16, 110, 60, CS_DROPDOWNLIST | CS_TABSTOP},
        {SamplingGroup, ControlKind::GroupBox, "Sampling", 4, 42, 211, 56, CS_NONE},
        {TimeLabel, ControlKind::Static, "&Time Sampling", 12, 57, 66, 9, CS_NONE},
        {TimeSampling, ControlKind::ComboBox, "", 80, 55, 50, 60, CS_DROPDOWNLIST | CS_TABSTOP},
        {CountTimeReadback, ControlKind::Static, "-", 138, 56, 40, 10, CS_CENTER | CS_SUNKEN},
        {CountTimeUnit, ControlKind::Static, "ms", 182, 57, 20, 9, CS_NONE},
        {DepthLabel, ControlKind::Static, "&Depth Sampling", 12, 77, 66, 9, CS_NONE},
        {DepthSampling, ControlKind::ComboBox, "", 80, 75, 50, 60, CS_DROPDOWNLIST | CS_TABSTOP},
        {DepthReadback, ControlKind::Static, "-", 138, 76, 40, 10, CS_CENTER | CS_SUNKEN},
        {DepthUnit, ControlKind::Static, "cm", 182, 77, 20, 9, CS_NONE},
        {HiddenEdit, ControlKind::Edit, "", 12, 110, 30, 12, CS_HIDDEN | CS_NUMBER},
        {HiddenArrows, ControlKind::ScrollBar, "", 42, 110, 9, 12, CS_HIDDEN},
        {HiddenSet, ControlKind::PushButton, "Set", 60, 110, 40, 14, CS_HIDDEN},
    },
};

const DialogTemplateRegistration kAcquisitionPageRegistration(kAcquisitionPage);

} // namespace
} // namespace AcquisitionPageId
