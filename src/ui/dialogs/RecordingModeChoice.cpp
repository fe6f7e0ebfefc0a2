/*
 * Converts between the controls of the recording-mode dialog and the values the program keeps: a
 * typed count to its allowed range, a mode to a radio button, and a button back to a mode with its
 * direction. The functions keep no state.
 */
#include "ui/dialogs/RecordingModeChoice.h"

#include "app/AcquisitionBlocks.h"
#include "resources/RecordingModeIds.h"

namespace {

constexpr int kMinStackingCount = 1;
constexpr int kMaxStackingCount = 20000;

} // namespace

std::uint16_t ClampStackingCount(int typed)
{
    if (typed < kMinStackingCount) {
        return kMinStackingCount;
    }
    if (typed > kMaxStackingCount) {
        return kMaxStackingCount;
    }
    // The checks above leave at most 20000, which fits in 16 bits, so the cast loses nothing.
    return static_cast<std::uint16_t>(typed);
}

int RecordingModeRadioFor(int mode, bool displayVariant)
{
    switch (mode) {
    case RecModeUp:
        return RecordingModeId::UpMode;
    case RecModeDown:
        return RecordingModeId::DownMode;
    case RecModeStacking:
        return displayVariant ? RecordingModeId::TimeMode : RecordingModeId::StackingMode;
    // An unknown mode gives the time button too, so the caller gets a button to check for whatever
    // number it passes.
    default:
        return RecordingModeId::TimeMode;
    }
}

bool RecordingModeForRadio(int radioId, RecordingModeChoice* choice)
{
    switch (radioId) {
    case RecordingModeId::TimeMode:
        *choice = {RecModeTime, true};
        return true;
    case RecordingModeId::DownMode:
        *choice = {RecModeDown, true};
        return true;
    case RecordingModeId::UpMode:
        *choice = {RecModeUp, false};
        return true;
    case RecordingModeId::StackingMode:
        *choice = {RecModeStacking, true};
        return true;
    // *choice is left untouched here, so the caller must test the result before using it.
    default:
        return false;
    }
}
