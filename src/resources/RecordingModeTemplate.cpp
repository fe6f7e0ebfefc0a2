#include "resources/DialogTemplates.h"
#include "resources/RecordingModeIds.h"

namespace RecordingModeId {
namespace {

// The four modes one under the other, the stacking count under the stacking
// mode it belongs to, OK below the group.
const DialogTemplate kRecordingMode{
    kRecordingModeTemplateId,
    "",
    0,
    0,
    166,
    104,
    DS_CENTER,
    "DejaVu Sans",
    8,
    {
        {Group, ControlKind::GroupBox, "Recording Mode ...", 6, 4, 154, 78, CS_NONE},
        {TimeMode, ControlKind::RadioButton, "Time Mode", 14, 16, 138, 10,
         CS_AUTORADIO | CS_GROUP | CS_TABSTOP},
        {UpMode, ControlKind::RadioButton, "Up Depth Mode", 14, 28, 138, 10, CS_AUTORADIO},
        {DownMode, ControlKind::RadioButton, "Down Depth Mode", 14, 40, 138, 10, CS_AUTORADIO},
        {StackingMode, ControlKind::RadioButton, "Stacking Mode. (Time samp. = 1s.)", 14, 52, 142, 10,
         CS_AUTORADIO},
        {MaxCount, ControlKind::Edit, "", 26, 65, 40, 12, CS_NUMBER | CS_RIGHT | CS_TABSTOP | CS_GROUP},
        {MaxCountLabel, ControlKind::Static, "Max Count.", 70, 67, 60, 9, CS_NONE},
        {Ok, ControlKind::PushButton, "OK", 58, 86, 50, 14, CS_DEFAULT | CS_TABSTOP | CS_GROUP},
    },
};

const DialogTemplateRegistration kRecordingModeRegistration(kRecordingMode);

} // namespace
} // namespace RecordingModeId
