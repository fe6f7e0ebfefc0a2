#pragma once

// What the link's threads ask of the main window. Calls come from the monitor
// and receive threads; an implementation hands anything that touches a widget
// to the GUI thread and returns without waiting for it.
class LinkWindow
{
public:
    virtual ~LinkWindow() = default;
    // The probe-control bar's refresh (0x400 counters and status, 0x401 status).
    virtual void RefreshPowerPanel(int event) = 0;
    // Presses the probe-control bar's power button: a check found no logger
    // while the sonde is marked powered and no connection was ever made.
    virtual void PressPowerButton() = 0;
    // Restarts the main window's status tick.
    virtual void ResetStatusTick() = 0;
};
