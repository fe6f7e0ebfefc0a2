#pragma once
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/AcquisitionBlocks.h"
#include "app/BlockSnapshots.h"
#include "app/BlocksLock.h"
#include "app/EndProcessDlg.h"
#include "app/InstanceChecker.h"
#include "app/MainWindowHost.h"
#include "app/RunDataFile.h"
#include "app/SharedBlocks.h"
#include "app/WellHeaderBlock.h"

class WorkerThread;

// A window rectangle in screen pixels.
struct WindowRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// What the windows and the settings keep for one another while the program
// runs.
struct SessionValues
{
    std::string printerName;
    bool prefsLoaded = false;
    CopyableAtomic<bool> depthReferenceRaw{false};
    WindowRect mainWindowRect; // normal-position rectangle of the main window
    int maxTrackHeight = 0;
    double seg2FirstDepth = 0.0;
    double seg2LastDepth = 0.0;
    double seg2DepthStep = 0.0;
    bool recModeDisplayVariant = false;
    // The mode last chosen in the recording-mode dialog, -1 before the first
    // choice; the dialog reopens on it.
    int lastRecordingMode = -1;
    // The count rate as the depth panel shows it and its full scale; the
    // depth-log image draws its count curve with them.
    CopyableAtomic<double> countRate{0.0};
    CopyableAtomic<int> countFullScale{0};
};

// Raw receive buffer of the receive thread: only the one receive thread that
// runs at a time reads into it.
struct LoggerBuffers
{
    std::vector<std::uint8_t> rxBuffer = std::vector<std::uint8_t>(128 * 1024);
};

// Latest thread of each worker kind; each stays waitable after it ended.
// Atomic because a worker may start another (the monitor starts the receive
// thread) while the GUI thread reads the record.
struct WorkerThreads
{
    CopyableAtomic<std::shared_ptr<WorkerThread>> pMonitorThread;
    CopyableAtomic<std::shared_ptr<WorkerThread>> pReceiveThread;
    CopyableAtomic<std::shared_ptr<WorkerThread>> hWorkerThread;
    // Set when a worker was still running after the shut-down gave up on it:
    // nothing it might use may be destroyed, so the process must end at once.
    CopyableAtomic<bool> workersLeftRunning{false};
};

// The application object: owns every shared block and buffer for the whole run.
// Fields that workers and windows share are atomics, or are guarded by
// a lock (app/BlocksLock.h) where a whole block must be read or written
// consistently.
class CZEV_App
{
public:
    CZEV_App();
    ~CZEV_App();
    CZEV_App(const CZEV_App&) = delete;
    CZEV_App& operator=(const CZEV_App&) = delete;

    // Runs the whole program: refuses a second instance, runs the main window
    // and then the shut-down. Always false: there is nothing left to run.
    bool InitInstance();
    // The running system as "<distribution>, Linux <kernel release>"; empty
    // when neither can be read. Sets `isWin9x` (always false here).
    std::string GetOSName();

    // What InitInstance does once the main window's loop has ended: the
    // shut-down window's texts and each worker kind's wait, then a last wait
    // for every worker. False (and `threads.workersLeftRunning` set) when one is
    // still running, so that nothing it may use is destroyed.
    bool ShutDown();

    // Installs the main window that InitInstance runs.
    void SetMainWindowFactory(MainWindowFactory factory);

    // The waits and the pause of the shut-down.
    struct ShutdownTimings
    {
        std::chrono::milliseconds workerWait{2000}; // each worker kind
        std::chrono::milliseconds pause{2000};      // with the last text shown
        // Every worker still running (the replay player among them) gets this
        // long in all before the main window and the blocks go away.
        std::chrono::milliseconds finalWait{3000};
    };
    ShutdownTimings shutdownTimings;

    CInstanceChecker instanceChecker;
    CEndProcessDlg endProcessDlg;

    // Shared blocks.
    std::unique_ptr<AppStateFlags> pStateFlags;
    std::unique_ptr<WindowStates> pWindowStates;

    // The blocks that a worker writes while a window reads them, or the
    // other way round, are reached only under their lock: the BlocksLock the
    // caller passes proves that it holds it. Callers that do not hold it take
    // or edit a whole block through app/BlockSnapshots.h. A reference taken
    // here must not outlive the lock.
    AcquisitionParams& Params(const BlocksLock&) { return blocks_.params; }
    SondeTable& Sondes(const BlocksLock&) { return blocks_.sondes; }
    AcquisitionState& AcqState(const BlocksLock&) { return blocks_.acqState; }
    WellHeaderBlock& WellHeader(const BlocksLock&) { return blocks_.wellHeader; }
    SampleBlock& Sample(const BlocksLock&) { return blocks_.sample; }
    // The EHT offset tables, kEhtTableSize bytes per sonde slot.
    std::vector<std::uint8_t>& EhtOffsets(const BlocksLock&) { return blocks_.ehtOffsets; }
    SentCommands& LastSent(const BlocksLock&) { return blocks_.lastSent; }
    SpectrumBuffers& Spectra(const BlocksLock&) { return blocks_.spectra; }
    // A lock made for the call alone would be gone before the reference is used.
    AcquisitionParams& Params(BlocksLock&&) = delete;
    SondeTable& Sondes(BlocksLock&&) = delete;
    AcquisitionState& AcqState(BlocksLock&&) = delete;
    WellHeaderBlock& WellHeader(BlocksLock&&) = delete;
    SampleBlock& Sample(BlocksLock&&) = delete;
    std::vector<std::uint8_t>& EhtOffsets(BlocksLock&&) = delete;
    SentCommands& LastSent(BlocksLock&&) = delete;
    SpectrumBuffers& Spectra(BlocksLock&&) = delete;

    LoggerBuffers buffers;
    RunCounters run;
    LinkFlags link;

    // A tool that records from a simulated logger on a stepped clock installs
    // that clock here, so that the run's times follow the simulation; null
    // (the program) keeps the steady clock.
    using NanosecondClock = std::int64_t (*)();
    static inline std::atomic<NanosecondClock> elapsedClock{nullptr};
    static std::int64_t SteadyNowNs()
    {
        if (const NanosecondClock clock = elapsedClock.load()) {
            return clock();
        }
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    // The run data file while recording.
    std::unique_ptr<RunDataFile> pDataFile = std::make_unique<RunDataFile>();

    WorkerThreads threads;

    SessionValues session;
    bool isWin9x = false;

    // Sets every block, buffer, flag and counter back to the value it has
    // when the application is built.
    void ResetToStartValues();
    // The start values that InitInstance sets before the main window exists.
    void SetRunStartValues();

private:
    void RunShutdownTail();

    // The run paths, the live readback and the logger's identity move
    // together and cross threads: they are reached only through the
    // accessors of BlockSnapshots.h, which take blocksMutex, so that no
    // caller can read or write one field of them unguarded.
    friend PathSettings SnapshotPaths();
    friend void UpdatePaths(const std::function<void(PathSettings&)>& edit);
    friend LoggerReadback SnapshotReadback();
    friend void UpdateReadback(const std::function<void(LoggerReadback&)>& edit);
    friend DeviceIdentity SnapshotDeviceIdentity();
    friend void ReplaceDeviceIdentity(const DeviceIdentity& identity);
    // The blocks that cross threads, with their start values.
    struct LockedBlocks
    {
        PathSettings paths;
        LoggerReadback readback;
        DeviceIdentity deviceIdentity;
        WellHeaderBlock wellHeader;
        SampleBlock sample;
        AcquisitionState acqState;
        AcquisitionParams params;
        SondeTable sondes;
        std::vector<std::uint8_t> ehtOffsets = std::vector<std::uint8_t>(kEhtTables * kEhtTableSize);
        SentCommands lastSent;
        SpectrumBuffers spectra;
    };
    LockedBlocks blocks_;
    // Guards blocks_; taken only by making a BlocksLock.
    friend class BlocksLock;
    std::recursive_mutex blocksMutex;

    MainWindowFactory mainWindowFactory_;
};

extern CZEV_App theApp;

// Texts that several windows share.
extern const char* const g_msgBadSondeFile;
extern const char* const g_msgMaxSondes;
extern const char* const g_msgSondeExists;
extern const char* const g_msgRemoveSonde;
extern const char* const g_msgSondeRemoved;
extern const char* const g_msgBadEhtFile;
extern const char* const g_scopeTitle;
extern const char* const g_appTitle;
extern const char* const g_versionText;
extern const char* const g_aboutLine;
extern const char* const g_msgBadWinchDirection;
extern const char* const g_msgWaitLastDepth;
extern const char* const g_msgNoSonde;

// The program's entry: runs the application and gives the process exit code.
int RunApplication(int argc, char* argv[]);
