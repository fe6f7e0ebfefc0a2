#pragma once
#include <cstdint>
#include <string>

#include "DemoRunPlan.h"
#include "EmulatorControls.h"
#include "link/FrameAssembler.h"
#include "link/FrameDispatcher.h"
#include "link/USB.h"
#include "stream/HeaderPatchSink.h"
#include "stream/ToolsStream.h"

// Records a run from the logger-box emulator through the program's own link,
// frame assembly, decoders, record writer and header writer, the way the
// program records one: connect, power the sonde in the Down mode, start a new
// log with its header file, let the winch lower the sonde through the plan's
// depths, stop the recording and power off. The emulator's clock is stepped
// and the run's elapsed times follow it, so that a run of minutes takes a
// moment and comes out the same every time.
class DemoRecorder
{
public:
    // driverFolder holds the emulator's libftd2xx.so, with its trailing "/".
    explicit DemoRecorder(std::string driverFolder);
    ~DemoRecorder();
    DemoRecorder(const DemoRecorder&) = delete;
    DemoRecorder& operator=(const DemoRecorder&) = delete;

    // Writes the plan's run data file and header file into `folder`, replacing
    // any earlier ones. False with Error() saying why.
    bool Record(const DemoRunPlan& plan, const std::string& folder);
    const std::string& Error() const { return error_; }

    // Emulator time the last recording took, in ms.
    double EmulatorMs() const { return emulatorMs_; }

private:
    bool Fail(const std::string& message);
    bool Connect(double presetDepth);
    bool PowerOn();
    bool StartRecording(const DemoRunPlan& plan, const std::string& dataPath, const std::string& headerPath);
    void StopRecording(const std::string& headerPath);
    void PowerOff();
    // Lets `ms` of emulator time pass in steps, reading what the logger sent
    // and writing the queued commands after each step. False on a link error.
    bool Run(double ms);
    bool Step(double ms);
    bool ReadAll();
    bool WriteCommands();
    bool ReadbackMatchesCommand8() const;
    void WaitForWriters();

    std::string driverFolder_;
    std::string error_;
    double emulatorMs_ = 0.0;
    CUSB usb_;
    EmulatorControls emu_;
    IniHeaderPatcher headerPatcher_;
    CToolsStream stream_;
    FrameDispatcher dispatcher_;
    FrameAssembler assembler_;
};
