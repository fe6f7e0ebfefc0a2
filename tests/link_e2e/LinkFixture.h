#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "emulator/EmulatorControl.h"
#include "link/LinkStatusBar.h"
#include "link/LinkWindow.h"
#include "link/USB.h"
#include "platform/MessageBoxRecorder.h"
#include "stream/RecordDecoder.h"
#include "stream/ToolsStream.h"
#include "support/ConditionWait.h"

// The steering functions of the emulator the link loaded, reached through
// dlopen on the same file, which gives the same loaded library.
struct EmulatorSteering
{
    bool Open(const std::string& path);

    void* module = nullptr;
    decltype(&::EmuReset) Reset = nullptr;
    decltype(&::EmuSetPlugged) SetPlugged = nullptr;
    decltype(&::EmuSetUsbIds) SetUsbIds = nullptr;
    decltype(&::EmuSetClockRate) SetClockRate = nullptr;
    decltype(&::EmuAdvanceClock) AdvanceClock = nullptr;
    decltype(&::EmuInjectFault) InjectFault = nullptr;
    decltype(&::EmuSetStreamPaused) SetStreamPaused = nullptr;
    decltype(&::EmuGetCommandCount) GetCommandCount = nullptr;
    decltype(&::EmuGetCommand) GetCommand = nullptr;
    decltype(&::EmuClearCommandLog) ClearCommandLog = nullptr;
    decltype(&::EmuGetCallCount) GetCallCount = nullptr;
    decltype(&::EmuGetSetVidPid) GetSetVidPid = nullptr;
    decltype(&::EmuGetFramesDelivered) GetFramesDelivered = nullptr;
    decltype(&::EmuSetIgnoreCommand) SetIgnoreCommand = nullptr;
    decltype(&::EmuSetFrameStatus) SetFrameStatus = nullptr;

    // The commands the logger received so far, in order.
    std::vector<EmuCommandRecord> Commands() const;
    // How many received commands start with `code`; all of them with good sums
    // when goodSums is given.
    int CountCommands(std::uint8_t code, bool* allSumsGood = nullptr) const;
};

// The status bar's parts as the link wrote them, from any thread.
class RecordingStatusBar : public LinkStatusBar
{
public:
    void SetPaneText(int part, const std::string& text) override;
    std::vector<std::string> Texts(int part) const;
    std::string Last(int part) const;
    bool Shown(int part, const std::string& text) const;

    // Makes the thread that shows `text` in `part` wait there until Release,
    // as a status bar busy on the GUI thread would.
    void Hold(int part, const std::string& text);
    void Release();
    // True while a thread waits in a held text.
    bool Holding() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::map<int, std::vector<std::string>> texts_;
    int heldPart_ = 0;
    std::string heldText_;
    bool holding_ = false;
};

class RecordingLinkWindow : public LinkWindow
{
public:
    void RefreshPowerPanel(int event) override;
    void PressPowerButton() override { ++powerPresses; }
    void ResetStatusTick() override { ++statusTickResets; }

    std::atomic<int> powerPresses{0};
    std::atomic<int> statusTickResets{0};
    std::atomic<int> refreshes{0};
};

// Hands every record to the real decoders and keeps a copy of it.
class RecordingDecoder : public RecordDecoder
{
public:
    explicit RecordingDecoder(RecordDecoder& inner) : inner_(inner) {}
    bool DecodeStatusFrame(std::span<const std::uint8_t> record) override;
    bool DecodeDepthFrame(std::span<const std::uint8_t> record) override;
    bool DecodeSpectrumFrame(std::span<const std::uint8_t> record) override;

    std::vector<std::vector<std::uint8_t>> Records() const;
    std::size_t Count() const;

private:
    void Keep(std::span<const std::uint8_t> record);

    RecordDecoder& inner_;
    mutable std::mutex mutex_;
    std::vector<std::vector<std::uint8_t>> records_;
};

// One test of the link: a fresh program folder, the shared blocks at their
// start values, a recorder for message boxes and the link with recording
// status bar, window and decoders. Every thread the link started has ended
// when the test is over.
class LinkTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts a driver library into the program folder (as a link to `path`).
    void InstallDriver(const std::string& path);
    // Installs the emulator and opens its steering functions, with the
    // emulator reset; the clock runs at real time unless frozen.
    void InstallEmulator(bool frozenClock = false);

    // Starts the link and waits until the logger is connected, the initial
    // commands are out and the monitor that connected has ended, so that its
    // last texts and link state are behind the test.
    void ConnectLink();
    // Starts the link and waits only until the logger is connected and the
    // initial commands are out; the connecting monitor may still be running.
    void StartLinkUntilConnected();
    // Ends every link thread as the shut-down does.
    void StopLink();
    // Sets the connected logger to the time mode: a depth frame every 250 ms
    // and a spectrum of 250 channels every 500 ms, uphole gain 20.
    void StartTimeModeStream();

    std::string folder;
    EmulatorSteering emu;
    MessageBoxRecorder boxes;
    RecordingStatusBar statusBar;
    RecordingLinkWindow window;
    CUSB usb;
    CToolsStream tools{ToolsStreamSinks{nullptr, &usb, nullptr, nullptr}};
    RecordingDecoder decoder{tools};
};
