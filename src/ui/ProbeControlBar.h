#pragma once

// What the main window's run flows ask of the probe-control bar directly. The
// bar's other orders arrive as commands to its published handle: its Stop
// (905), its power button (904) and the refresh events of the link.
class ProbeControlBar
{
public:
    virtual ~ProbeControlBar() = default;
    // Opens the run data file and starts the recording under the bar's own
    // conditions (the sonde shown as powered).
    virtual void StartRecording() = 0;
    virtual void EnablePlayerButtons() = 0;
    virtual void DisablePlayerButtons() = 0;
};
