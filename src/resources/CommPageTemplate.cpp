/*
 * Describes the communication page as one constant table and registers it during static
 * initialisation. The setting rows step by 16 units from y 4, and each arrows control starts at x
 * 128, exactly where its edit ends (100 + 28), so a wider edit means moving the arrows too. The
 * LED rows step by 14 from y 76 in columns at x 10 and 112, with each label 14 units right of its
 * LED and 1 lower. Fields that show a value from elsewhere start as a dash until they are filled.
 */
#include "resources/CommPageIds.h"
#include "resources/DialogTemplates.h"

namespace CommPageId {
namespace {

// The link settings in a column on the left, each field with its arrows; the
// read-back values beside them; the eight link LEDs in two columns below.
const DialogTemplate kCommPage{
    kCommPageTemplateId,
    "",
    11,
    25,
    219,
    154,
    DS_CHILD,
    "DejaVu Sans",
    8,
    {
        {DownholeDriveLabel, ControlKind::Static, "&Downhole Signal Drive", 6, 6, 92, 9, CS_NONE},
        {DownholeDrive, ControlKind::Edit, "", 100, 4, 28, 12, CS_NUMBER | CS_RIGHT | CS_TABSTOP},
        {DownholeDriveArrows, ControlKind::ScrollBar, "", 128, 4, 9, 12, CS_NONE},
        {UpholeGainLabel, ControlKind::Static, "Uphole Receiver &Gain", 6, 22, 92, 9, CS_NONE},
        {UpholeGain, ControlKind::Edit, "", 100, 20, 28, 12, CS_NUMBER | CS_RIGHT | CS_TABSTOP},
        {UpholeGainArrows, ControlKind::ScrollBar, "", 128, 20, 9, 12, CS_NONE},
        {UpholeGainUnit, ControlKind::Static, "db", 140, 22, 14, 9, CS_NONE},
        {UpholeDriveLabel, ControlKind::Static, "&Uphole Signal Drive", 6, 38, 92, 9, CS_NONE},
        {UpholeDrive, ControlKind::Edit, "", 100, 36, 28, 12, CS_NUMBER | CS_RIGHT | CS_TABSTOP},
        {UpholeDriveArrows, ControlKind::ScrollBar, "", 128, 36, 9, 12, CS_NONE},
        {UpholeDriveReadback, ControlKind::Static, "-", 140, 37, 28, 10, CS_CENTER | CS_SUNKEN},
        {UpholeDriveMax, ControlKind::Static, "Max :", 172, 38, 44, 9, CS_NONE},
        {SpeedLabel, ControlKind::Static, "C&ommunication Speed", 6, 54, 92, 9, CS_NONE},
        {Speed, ControlKind::ComboBox, "", 100, 52, 40, 40, CS_DROPDOWNLIST | CS_TABSTOP},
        {BaudReadback, ControlKind::Static, "-", 144, 53, 36, 10, CS_CENTER | CS_SUNKEN},
        {BaudUnit, ControlKind::Static, "Bauds", 184, 54, 30, 9, CS_NONE},
        {LedGroup, ControlKind::GroupBox, "", 4, 68, 211, 64, CS_NONE},
        {DownholeValidLed, ControlKind::Picture, "", 10, 76, 10, 10, CS_NONE},
        {DownholeValidLabel, ControlKind::Static, "Downhole Data Valid", 24, 77, 80, 9, CS_NONE},
        {UpholeValidLed, ControlKind::Picture, "", 10, 90, 10, 10, CS_NONE},
        {UpholeValidLabel, ControlKind::Static, "Uphole Data Valid", 24, 91, 80, 9, CS_NONE},
        {ParameterUpdateLed, ControlKind::Picture, "", 10, 104, 10, 10, CS_NONE},
        {ParameterUpdateLabel, ControlKind::Static, "Parameter Update", 24, 105, 80, 9, CS_NONE},
        {SettingUpdateLed, ControlKind::Picture, "", 10, 118, 10, 10, CS_NONE},
        {SettingUpdateLabel, ControlKind::Static, "Setting Update", 24, 119, 80, 9, CS_NONE},
        {NoResponseLed, ControlKind::Picture, "", 112, 76, 10, 10, CS_NONE},
        {NoResponseLabel, ControlKind::Static, "No Resp", 126, 77, 84, 9, CS_NONE},
        {InternalResponseLed, ControlKind::Picture, "", 112, 90, 10, 10, CS_NONE},
        {InternalResponseLabel, ControlKind::Static, "Int Resp", 126, 91, 84, 9, CS_NONE},
        {ChecksumErrorLed, ControlKind::Picture, "", 112, 104, 10, 10, CS_NONE},
        {ChecksumErrorLabel, ControlKind::Static, "Checksum error", 126, 105, 84, 9, CS_NONE},
        {FrameLengthErrorLed, ControlKind::Picture, "", 112, 118, 10, 10, CS_NONE},
        {FrameLengthErrorLabel, ControlKind::Static, "Frame length error", 126, 119, 84, 9, CS_NONE},
        {Set, ControlKind::PushButton, "&Set", 164, 136, 50, 14, CS_DEFAULT | CS_TABSTOP},
    },
};

// Nothing refers to this object by name; its constructor is the whole point. If this source is
// built into a static library, the linker may leave the object file out because no symbol in it is
// needed, and the page would then never be registered. Link it directly or force it in. The
// unnamed namespace keeps the name local, so it cannot clash with another source file's.
const DialogTemplateRegistration kCommPageRegistration(kCommPage);

} // namespace
} // namespace CommPageId
