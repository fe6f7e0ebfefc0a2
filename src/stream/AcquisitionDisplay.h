#pragma once
#include <cstdint>
#include <string>

#include "stream/DisplayedSample.h"

// What the frame decoders and the record writer need of the main window. All
// calls come from the receive thread; an implementation hands anything that
// touches a widget to the GUI thread and never waits on a message box.
class AcquisitionDisplay
{
public:
    virtual ~AcquisitionDisplay() = default;
    // One accepted live sample; of its blocks only the first holds data. The
    // sample is the display's own: it may keep it and post it to the GUI
    // thread, whatever frames come after it.
    virtual void DisplayAcquiredSample(DisplayedSamplePtr sample) = 0;
    // 0x400 or 0x402: counters and status line; 0x401: status line only.
    virtual void RefreshPowerPanel(int event) = 0;
    // 0: encoder alarm, 1: low battery or power failure.
    virtual void ShowAlert(int code) = 0;
    // The run data file refused a record: the recording must stop and the
    // operator be told why. Called once per failure.
    virtual void RecordingFailed(const std::string& message) = 0;
};

// Refresh events of the probe-control bar.
namespace PanelRefresh {
constexpr int Frame = 0x400;
constexpr int Command = 0x401;
constexpr int Status = 0x402;
} // namespace PanelRefresh
