/*
 * Builds the LAS export dialog's template at start-up, because its height depends on the number of
 * energy windows. The fixed controls are listed first, then AddWindowRows appends five controls
 * for each entry of kWindows, and the two buttons go last. The group heights, the button position
 * and the dialog height derive from the same count, so a new entry in kWindows moves everything
 * below it. The finished template is then registered under its id.
 */
#include <string>
#include <vector>

#include "resources/DialogTemplates.h"
#include "resources/LasExportIds.h"

namespace LasExportId {
namespace {

// The column heads end at 164 + 18 = 182, two units above the first row.
constexpr int kFirstRowY = 184;
// The edits are 12 high, so two units stay free between rows.
constexpr int kRowPitch = 14;
// The window rows set the height of their group, and the groups and buttons
// below them follow.
constexpr int kWindowsBottom = kFirstRowY + kWindowCount * kRowPitch + 6;
// With six windows the rows' group ends at 184 + 6 * 14 + 6 = 274, the buttons start at 284 and
// the dialog is 303 high. The configuration group ends at 280, which leaves four units above the
// buttons.
constexpr int kButtonsY = kWindowsBottom + 10;

// One row per window: box, lower bound with its spin, upper bound with its spin.
void AddWindowRows(std::vector<ControlTemplate>& controls)
{
    // The caption counts from 1 while `k` counts from 0: the last of six rows has k = 5, reads "6"
    // and sits at y = 184 + 70 = 254.
    for (int k = 0; k < kWindowCount; ++k) {
        const WindowControls& ids = kWindows[k];
        const int y = kFirstRowY + k * kRowPitch;
        // The box is 10 high against 12 for the edits, so one unit down centres it in the row.
        controls.push_back({ids.box, ControlKind::CheckBox, std::to_string(k + 1), 24, y + 1, 28, 10,
                            CS_DISABLED | CS_TABSTOP});
        controls.push_back(
            {ids.startEdit, ControlKind::Edit, "", 62, y, 44, 12, CS_RIGHT | CS_DISABLED | CS_TABSTOP});
        // Each spin stands one unit right of its edit, here 62 + 44 + 1 = 107, and is no tab stop,
        // unlike the edit.
        controls.push_back({ids.startSpin, ControlKind::ScrollBar, "", 107, y, 9, 12, CS_DISABLED});
        controls.push_back(
            {ids.endEdit, ControlKind::Edit, "", 134, y, 44, 12, CS_RIGHT | CS_DISABLED | CS_TABSTOP});
        controls.push_back({ids.endSpin, ControlKind::ScrollBar, "", 179, y, 9, 12, CS_DISABLED});
    }
}

DialogTemplate BuildLasExport()
{
    DialogTemplate t{
        kLasExportTemplateId,
        "LAS 2.0 exportation for ZEV",
        0,
        0,
        218,
        kButtonsY + 19,
        DS_CAPTION | DS_SYSMENU | DS_CENTER,
        "DejaVu Sans",
        8,
        {
            {FilesGroup, ControlKind::GroupBox, "Selected Files", 6, 4, 206, 46, CS_NONE},
            {InputLabel, ControlKind::Static, "&Input file : ", 12, 17, 46, 9, CS_NONE},
            {InputName, ControlKind::Static, "*.qvd", 60, 17, 124, 9, CS_NONE},
            {SelectInput, ControlKind::PushButton, "...", 188, 15, 18, 12, CS_TABSTOP},
            {OutputLabel, ControlKind::Static, "&Output file :", 12, 33, 46, 9, CS_NONE},
            {OutputName, ControlKind::Static, "*.las", 60, 33, 124, 9, CS_NONE},
            {SelectOutput, ControlKind::PushButton, "...", 188, 31, 18, 12, CS_TABSTOP},
            {ConfigurationGroup, ControlKind::GroupBox, "Configuration", 6, 54, 206, kWindowsBottom + 6 - 54,
             CS_NONE},
            {RangeGroup, ControlKind::GroupBox, "Export depth range", 12, 64, 194, 56, CS_NONE},
            {ReverseDepth, ControlKind::CheckBox, "&Reverse depth", 18, 75, 90, 10, CS_DISABLED | CS_TABSTOP},
            {FromLabel, ControlKind::Static, "&From", 18, 90, 22, 9, CS_NONE},
            {FromDepth, ControlKind::Edit, "", 42, 88, 54, 12, CS_RIGHT | CS_DISABLED | CS_TABSTOP},
            {ToLabel, ControlKind::Static, "&To", 106, 90, 16, 9, CS_NONE},
            {ToDepth, ControlKind::Edit, "", 124, 88, 54, 12, CS_RIGHT | CS_DISABLED | CS_TABSTOP},
            {IntervalLabel, ControlKind::Static, "Interval : ", 18, 105, 40, 9, CS_NONE},
            {Interval, ControlKind::Static, "..", 60, 105, 36, 9, CS_RIGHT},
            {MmLabel, ControlKind::Static, "mm", 100, 105, 16, 9, CS_NONE},
            {ChannelsGroup, ControlKind::GroupBox, "Displayed channels", 12, 124, 194, 26, CS_NONE},
            {LogSpeed, ControlKind::CheckBox, "Log Speed", 18, 135, 58, 10, CS_DISABLED | CS_TABSTOP},
            {NaturalGamma, ControlKind::CheckBox, "Natural Gamma", 80, 135, 68, 10, CS_DISABLED | CS_TABSTOP},
            {Temp, ControlKind::CheckBox, "Temp.", 154, 135, 46, 10, CS_DISABLED | CS_TABSTOP},
            {WindowsGroup, ControlKind::GroupBox, "Displayed CPS window", 12, 154, 194, kWindowsBottom - 154,
             CS_NONE},
            {WindowHead, ControlKind::Static, "Window", 18, 170, 34, 9, CS_NONE},
            {MinHead, ControlKind::Static, ">= \nMin 0.06 MeV", 62, 164, 62, 18, CS_NONE},
            {MaxHead, ControlKind::Static, "<=  \nMax : 3 MeV", 134, 164, 62, 18, CS_NONE},
        },
    };
    AddWindowRows(t.controls);
    // Start begins disabled, like the range fields and the window rows, while Close and the two
    // file buttons are enabled from the outset.
    t.controls.push_back(
        {Start, ControlKind::PushButton, "&Start", 42, kButtonsY, 60, 14, CS_DISABLED | CS_TABSTOP});
    t.controls.push_back({Close, ControlKind::PushButton, "&Close", 116, kButtonsY, 60, 14, CS_TABSTOP});
    return t;
}

// The registry keeps the template by address.
const DialogTemplate kLasExport = BuildLasExport();
// Objects in one source file are initialised in the order of their definitions, so this has to
// stay below kLasExport, which must be built before its id is read.
const DialogTemplateRegistration kLasExportRegistration(kLasExport);

} // namespace
} // namespace LasExportId
