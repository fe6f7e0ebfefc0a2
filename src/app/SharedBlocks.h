#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/WindowHandles.h"
#include "platform/WindowPlacement.h"

// Run-state flags. Set by the GUI thread, read by workers too.
struct AppStateFlags
{
    std::atomic<bool> replayMode{false};
    std::atomic<bool> playerRunning{false};
    std::atomic<bool> recording{false};
    std::atomic<bool> recordingSuspended{false};
    std::atomic<bool> logPrepared{false};
    std::atomic<bool> blackAndWhite{false};
};

// Folders and file paths. Kept as strings so that any path the system accepts
// fits whole; folders keep their trailing separator.
struct PathSettings
{
    std::string programFolder;
    std::string configPath;
    std::string headerPath;
    std::string dataFolder;
    std::string dataPath;
    std::string dataFileName;
    std::string tempDir;
    std::uint16_t langId = 0;
};

// The logger the link opened, as its EEPROM names it.
struct DeviceIdentity
{
    std::string deviceDescription;
    std::string deviceSerial;
};

constexpr std::size_t kWindowStateBytes = 193;

// The window-state file, byte for byte.
struct WindowStates
{
    std::uint8_t writtenByProgram = 0;
    std::array<std::uint8_t, 16> reserved{};
    WindowPlacement mainWindow;
    WindowPlacement depthMagnifier;
    WindowPlacement scopeWindow;
    WindowPlacement setupWindow;
};

// Little-endian codec of the 193-byte window-state file. Decoding a shorter
// input fills only the fields its bytes cover; the rest keep `start`'s values.
std::array<std::uint8_t, kWindowStateBytes> EncodeWindowStates(const WindowStates& states);
WindowStates DecodeWindowStates(std::span<const std::uint8_t> bytes, const WindowStates& start = {});

// The current sample as the displays show it.
struct SampleBlock
{
    double depth = 0.0; // m
    double speed = 0.0; // m/min
    std::string voltageText;
    std::string currentText;
    std::string elapsedText;
    int measuredVoltage = 0; // V
    int measuredCurrent = 0; // mA
};

// Notification ids sent to the published windows.
namespace Notify {
constexpr int ResetDisplays = 1651;
constexpr int SondeChanged = 1653;
constexpr int AcquiredSample = 1655;
constexpr int ReplayedSample = 1656;
constexpr int StatusFrame = 1657;
constexpr int DepthFrame = 1658;
constexpr int SpectrumFrame = 1659;
constexpr int StackingComplete = 1660;
constexpr int GammaMaxChanged = 1740;
constexpr int StopPlayer = 905;
} // namespace Notify

// Published window handles.
extern std::atomic<HWND> g_hwndPowerPanel;
extern std::atomic<HWND> g_hwndDepthPanel;
extern std::atomic<HWND> g_hwndWinchPage;
extern std::atomic<HWND> g_hwndProbePage;
extern std::atomic<HWND> g_hwndCommPage;
extern std::atomic<HWND> g_hwndAcquisitionPage;

// Shared run-state globals.
constexpr double kNoDepthWritten = -99999999.0;
extern std::atomic<bool> g_playerMode;
extern std::atomic<bool> g_playerAtEnd;
extern std::atomic<bool> g_powerChangePending;
extern std::atomic<bool> g_newLogSetup;
extern std::atomic<bool> g_firstRecordPending;
extern std::atomic<double> g_lastLogPointDepth;
extern std::atomic<double> g_lastWrittenDepth;
extern std::atomic<bool> g_wrongDirection;
extern std::atomic<bool> g_waitLastDepth;
extern std::atomic<int> g_validFrameCount;
extern std::atomic<std::uint16_t> g_stackCount;
extern std::atomic<std::uint16_t> g_maxCountsPerCm;
extern std::atomic<bool> g_receiveLoopActive;
extern std::atomic<int> g_downholeDataState;

// Puts the state that one run leaves behind back as before the first run: the
// depths and flags above that the decoders and the record writer keep, and the
// run's elapsed time, counters and file positions in theApp. The settings, the
// link, the player and the window handles keep theirs. Whoever starts another
// run from scratch calls this, before setting what the new run begins with.
void ResetRunGlobals();
