#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/CopyableAtomic.h"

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
    std::atomic<bool> playerMode{false};
    std::atomic<bool> playerAtEnd{false};
};

// What the link's threads and the windows tell each other of the logger and
// of the workers.
struct LinkFlags
{
    CopyableAtomic<int> linkState{0};
    // Bytes of commands queued and not yet written to the logger; 0 means no
    // command is pending. Kept by the link's command queue.
    CopyableAtomic<int> txLength{0};
    CopyableAtomic<bool> sondePowered{false};
    CopyableAtomic<bool> powerOffDone{true}; // no power-off pending
    CopyableAtomic<bool> powerChangePending{false};
    CopyableAtomic<bool> directionDown{false};
    CopyableAtomic<std::uint16_t> maxCountsPerCm{250};
    CopyableAtomic<bool> frameReceived{false};
    CopyableAtomic<bool> spectrumReceived{false}; // since the main window's last status tick
    CopyableAtomic<bool> commandSent{false};
    CopyableAtomic<bool> hardwareDetected{false};
    CopyableAtomic<bool> monitorRunning{false};
    CopyableAtomic<bool> receiverRunning{false};
    CopyableAtomic<bool> receiveLoopActive{false};
    CopyableAtomic<bool> linkConnected{false};
    CopyableAtomic<bool> writeBusy{false};
    CopyableAtomic<bool> exitRequested{false};
    CopyableAtomic<bool> usbAvailable{false};
    CopyableAtomic<int> frameCount{0}; // frames dispatched since the last connection
};

// The last command of each kind built. Any thread may send one while the
// status decoder and the power-on check compare the logger's echo with it.
struct SentCommands
{
    std::array<std::uint8_t, 8> pCmd1Buffer{};
    std::array<std::uint8_t, 6> pCmd2Buffer{};
    std::array<std::uint8_t, 4> pCmd3Buffer{};
    std::array<std::uint8_t, 3> pCmd0Buffer{};
    std::array<std::uint8_t, 15> pCmd8Buffer{};
    std::array<std::uint8_t, 6> pCmd9Buffer{};
    std::array<std::uint8_t, 5> pCmd10Buffer{};
};

// The spectrum blocks of the current sample and the stacking run's sums, which
// the decoders fill and the record writer and the displayed sample copy.
struct SpectrumBuffers
{
    std::vector<std::uint8_t> pSpectrumBuf1 = std::vector<std::uint8_t>(16 * 1024);
    std::vector<std::uint8_t> pSpectrumBuf2 = std::vector<std::uint8_t>(16 * 1024);
    std::vector<std::uint8_t> pSpectrumBuf3 = std::vector<std::uint8_t>(16 * 1024);
    std::vector<std::uint32_t> stackAccumulator = std::vector<std::uint32_t>(2048);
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

// Handles of the windows that workers and other windows notify; 0 while a
// window is not open.
struct PublishedWindows
{
    CopyableAtomic<HWND> hwndPowerPanel{0};
    CopyableAtomic<HWND> hwndDepthPanel{0};
    CopyableAtomic<HWND> hwndWinchPage{0};
    CopyableAtomic<HWND> hwndProbePage{0};
    CopyableAtomic<HWND> hwndCommPage{0};
    CopyableAtomic<HWND> hwndAcquisitionPage{0};
};

extern PublishedWindows g_published;

constexpr double kNoDepthWritten = -99999999.0;

// What one run leaves behind: the depths and flags that the decoders and the
// record writer keep, and the run's elapsed time, counters and file
// positions. The settings, the link, the player and the window handles keep
// theirs from one run to the next.
struct RunCounters
{
    CopyableAtomic<bool> newLogSetup{false};
    CopyableAtomic<bool> firstRecordPending{false};
    CopyableAtomic<double> lastLogPointDepth{0.0};
    CopyableAtomic<double> lastWrittenDepth{kNoDepthWritten};
    CopyableAtomic<bool> wrongDirection{false};
    CopyableAtomic<bool> waitLastDepth{false};
    CopyableAtomic<int> validFrameCount{0};
    CopyableAtomic<int> errorFrameCount{0};
    CopyableAtomic<std::uint16_t> stackCount{0};
    CopyableAtomic<int> downholeDataState{-1};
    CopyableAtomic<std::uint32_t> elapsedMs{0}; // running elapsed time of the run, ms
    CopyableAtomic<std::uint32_t> elapsedMsCopy{0};
    // Time base of the elapsed count, in steady-clock nanoseconds, so that a
    // change of the wall clock never makes the elapsed time jump.
    CopyableAtomic<std::int64_t> elapsedRef{0};
    CopyableAtomic<std::int64_t> readPos{0};
    CopyableAtomic<std::int64_t> writePos{0};
};

// Puts what one run leaves behind back as before the first run. Whoever starts
// another run from scratch calls this, before setting what the new run begins
// with.
void ResetRunGlobals();
