#pragma once
#include <cstdint>

// The stacking count as the logger takes it: 1 to 20000.
std::uint16_t ClampStackingCount(int typed);

// The radio button (its id) that the dialog checks when it opens: in the
// display variant the mode in use, stacking shown as time; otherwise the
// mode last chosen.
int RecordingModeRadioFor(int mode, bool displayVariant);

// The mode a radio button stands for and whether the depth modes then take
// motion downwards; false when the id is no mode's.
struct RecordingModeChoice
{
    int mode;
    bool directionDown;
};
bool RecordingModeForRadio(int radioId, RecordingModeChoice* choice);
