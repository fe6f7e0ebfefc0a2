#include "app/ZEV.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/FreeHelpers.h"
#include "app/OSName.h"
#include "platform/GuiWait.h"
#include "platform/WorkerThread.h"

CZEV_App theApp;

const char* const g_msgBadSondeFile = "Bad sonde file";
const char* const g_msgMaxSondes = "The maximum of storable sonde is reached.";
const char* const g_msgSondeExists =
    "A sonde with the same serial number is already stored in dbase. Overwrite?";
const char* const g_msgRemoveSonde = "Do you want remove this sonde from dbase ?";
const char* const g_msgSondeRemoved = "Sonde removed.\nDo not forget to select another sonde";
const char* const g_msgBadEhtFile = "Bad EHT Offset file";
const char* const g_scopeTitle = "Gamma spectral";
const char* const g_appTitle = "ZEV Acquisition software";
const char* const g_versionText = "2.30";
const char* const g_aboutLine = "Surface acquisition for natural gamma spectral logging";
const char* const g_msgBadWinchDirection = "Bad Winch Direction !!!";
const char* const g_msgWaitLastDepth = "Wait last valid depth...";
const char* const g_msgNoSonde = "No sondes selected ...";

namespace {

constexpr char kEndingText[] = "Shutdown process ... please wait";

} // namespace

CZEV_App::CZEV_App()
{
    // Built before the entry function runs: no file, setting or device is
    // touched here. On this system there is no Windows 9x to detect.
    isWin9x = false;
    ResetToStartValues();
}

CZEV_App::~CZEV_App() = default;

void CZEV_App::ResetToStartValues()
{
    pStateFlags = std::make_unique<AppStateFlags>();
    pWindowStates = std::make_unique<WindowStates>();
    {
        const BlocksLock lock;
        blocks_ = {};
    }
    buffers = {};
    run = {};
    link = {};
    threads = {};
    session = {};
}

void CZEV_App::SetRunStartValues()
{
    session.depthReferenceRaw = true;
    link.maxCountsPerCm = 250;
    run.downholeDataState = -1;
    {
        const BlocksLock lock;
        Params(lock).ehtValue = 0;
        LoggerReadback& rb = blocks_.readback;
        rb.newDataFrame = 0;
        rb.newFrame = 0;
        rb.newSpectrumFrame = 0;
        AcqState(lock).frameStatus = 0;
        AcqState(lock).overrun = 0;
    }
    pStateFlags->replayMode = false;
    pStateFlags->playerRunning = false;
    pStateFlags->recording = false;
    pStateFlags->logPrepared = false;
    link.hardwareDetected = false;
    link.usbAvailable = false;
    run.validFrameCount = 0;
    run.elapsedMsCopy = 0;
}

void CZEV_App::SetMainWindowFactory(MainWindowFactory factory)
{
    mainWindowFactory_ = std::move(factory);
}

std::string CZEV_App::GetOSName()
{
    isWin9x = false;
    return ReadOSName();
}

bool CZEV_App::InitInstance()
{
    // A second start only brings the running instance to the front.
    if (instanceChecker.IsAnotherInstanceRunning()) {
        instanceChecker.ActivateRunningInstance();
        return false;
    }

    SetRunStartValues();
    endProcessDlg.DestroyWindow();
    endProcessDlg.Create();

    std::unique_ptr<MainWindowHost> mainWindow = mainWindowFactory_ ? mainWindowFactory_() : nullptr;
    if (mainWindow) {
        mainWindow->DoModal();
    }

    if (!ShutDown()) {
        // A worker may still reach the main window: it stays for the process end.
        (void)mainWindow.release();
        return false;
    }
    mainWindow.reset();
    return false;
}

bool CZEV_App::ShutDown()
{
    RunShutdownTail();
    // The replay player and any worker the waits above gave up on may still
    // reach the main window and the blocks: give them a last chance, and when
    // one is still running leave everything in place for the process end.
    if (!WorkerThread::UnblockAndWaitAll(shutdownTimings.finalWait)) {
        threads.workersLeftRunning = true;
        std::fprintf(stderr, "%s: a worker thread did not end; ending the process without clean-up\n",
                     g_appTitle);
        return false;
    }
    return true;
}

void CZEV_App::RunShutdownTail()
{
    endProcessDlg.ShowWindow(true);
    DoEvents();
    link.exitRequested = true;

    // Each worker kind gets its own wait; a worker blocked in a device read is
    // first unblocked, so that it reaches its exit check.
    const auto wait = shutdownTimings.workerWait;
    if (link.linkConnected.exchange(false)) {
        UnblockAndWait(threads.pReceiveThread.load(), wait);
    }
    if (link.monitorRunning.exchange(false)) {
        UnblockAndWait(threads.pMonitorThread.load(), wait);
    }
    if (link.receiverRunning.exchange(false)) {
        UnblockAndWait(threads.pReceiveThread.load(), wait);
    }
    if (link.writeBusy.exchange(false)) {
        UnblockAndWait(threads.hWorkerThread.load(), wait);
    }

    endProcessDlg.SetText(kEndingText);
    DoEvents();
    // Pumping, so that the window stays drawn and workers still get answers.
    SleepPumping(shutdownTimings.pause);
    endProcessDlg.ShowWindow(false);
}

int RunApplication(int argc, char* argv[])
{
    QApplication app(argc, argv);
    theApp.InitInstance();
    if (theApp.threads.workersLeftRunning) {
        // A worker may still use any object of the program: end here, before
        // a single destructor runs under it.
        std::fflush(nullptr);
        std::_Exit(0);
    }
    theApp.instanceChecker.Unpublish();
    theApp.endProcessDlg.DestroyWindow();
    return 0;
}
