#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "stream/ReplayedValues.h"

// What the main window's run flows ask of the probe-control bar directly. The
// bar's other orders arrive as commands to its published handle: its Stop
// (905), its power button (904) and the refresh events of the link.
class ProbeControlBar
{
public:
    virtual ~ProbeControlBar() = default;
    // Opens the run data file and starts the recording under the bar's own
    // conditions (the sonde shown as powered). False only when the run data
    // file did not open: nothing was recorded and the operator was told.
    virtual bool StartRecording() = 0;
    // Ends a recording whose file refused a record, without its end keys: the
    // file is closed and its sync worker has ended when this returns. Gives
    // what the close reported, empty when the file closed cleanly.
    virtual std::string EndFailedRecording() = 0;
    virtual void EnablePlayerButtons() = 0;
    virtual void DisablePlayerButtons() = 0;
};

// What the bar asks of the main window.
class ProbeControlHost
{
public:
    virtual ~ProbeControlHost() = default;
    // Runs one of the main window's menu commands.
    virtual void RunMenuCommand(int id) = 0;
    virtual void EnableMainMenuItem(int id, bool enable) = 0;
    virtual void SetMainStatusText(const std::string& text) = 0;
    virtual void ResetDisplays(bool restartDepth, bool clearCounters) = 0;
    // Any thread: the record just replayed.
    virtual void DisplayReplaySample(const ReplayedValues& values, std::span<const std::uint8_t> buffer1) = 0;
    virtual void SendCmd8() = 0;
    virtual void SendCmd0() = 0;
    // The scope picture printed as at the end of a stacking run: only while
    // the operator asked for the automatic print.
    virtual void AutoPrintScope() {}
};
