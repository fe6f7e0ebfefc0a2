#include "DemoRecorder.h"

#include <atomic>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <span>
#include <system_error>

#include "DemoWell.h"
#include "app/BlockSnapshots.h"
#include "app/ZEV.h"
#include "header/Header.h"
#include "header/HeaderPatches.h"
#include "platform/ProgramFolder.h"
#include "platform/WorkerThread.h"
#include "stream/RunFileReader.h"

namespace {

// Emulator time per read of the link. Short against the 250 ms of a depth
// frame, so that the decoders see the frames about when the logger sent them.
constexpr double kStepMs = 50.0;
constexpr double kConnectMs = 1000.0;
constexpr double kPowerOnLimitMs = 5000.0;
constexpr double kPowerOffMs = 1000.0;
constexpr std::chrono::milliseconds kWriterWait{5000};
// Depths on the step grid closer than this are the same depth.
constexpr double kSameDepth = 1e-6;

// The run's elapsed times are taken from the emulator's stepped clock.
std::atomic<std::int64_t> g_emulatorNs{0};

std::int64_t EmulatorNowNs()
{
    return g_emulatorNs.load();
}

class EmulatorClockInstalled
{
public:
    EmulatorClockInstalled() { CZEV_App::elapsedClock = &EmulatorNowNs; }
    ~EmulatorClockInstalled() { CZEV_App::elapsedClock = nullptr; }
    EmulatorClockInstalled(const EmulatorClockInstalled&) = delete;
    EmulatorClockInstalled& operator=(const EmulatorClockInstalled&) = delete;
};

void ResetRunState()
{
    theApp.pDataFile->Close();
    theApp.ResetToStartValues();
    theApp.SetRunStartValues();
    ResetRunGlobals();
    theApp.link.frameCount = 0;
}

} // namespace

DemoRecorder::DemoRecorder(std::string driverFolder)
    : driverFolder_(std::move(driverFolder)),
      stream_(ToolsStreamSinks{nullptr, &usb_, nullptr, &headerPatcher_}), dispatcher_(stream_),
      assembler_(dispatcher_)
{
    // A failed write is reported by Record itself; the program's error log
    // would land beside the driver library.
    usb_.reportError = [](int, int) {};
}

DemoRecorder::~DemoRecorder()
{
    WaitForWriters();
    usb_.Close();
}

void DemoRecorder::WaitForWriters()
{
    // Every command queued starts one of the link's writer threads; none may
    // outlive the link it writes through.
    WorkerThread::UnblockAndWaitAll(kWriterWait);
}

bool DemoRecorder::Fail(const std::string& message)
{
    error_ = message;
    theApp.pDataFile->Close();
    theApp.pStateFlags->recording = false;
    WaitForWriters();
    usb_.Close();
    return false;
}

bool DemoRecorder::Record(const DemoRunPlan& plan, const std::string& folder)
{
    error_.clear();
    emulatorMs_ = 0.0;
    if (const std::string problem = plan.Problem(); !problem.empty()) {
        return Fail("Demo run plan refused: " + problem + ".");
    }

    const std::filesystem::path base(folder);
    const std::string dataPath = (base / plan.DataFileName()).string();
    const std::string headerPath = (base / plan.HeaderFileName()).string();
    std::error_code ec;
    std::filesystem::create_directories(base, ec);
    // The data file is opened for appending, as every recording opens it:
    // an earlier run of the same name goes first, as when the operator
    // agrees to replace it.
    std::filesystem::remove(dataPath, ec);
    std::filesystem::remove(headerPath, ec);
    if (!std::filesystem::is_directory(base, ec)) {
        return Fail("Cannot create the folder " + folder + ".");
    }

    ResetRunState();
    ApplyDemoSettings(plan);
    UpdatePaths([&](PathSettings& paths) {
        paths.dataPath = dataPath;
        paths.headerPath = headerPath;
    });
    stream_.ResetFrameDepths();
    assembler_.Reset();
    g_emulatorNs = 0;
    EmulatorClockInstalled clock;

    if (!Connect(plan.presetDepth) || !PowerOn()) {
        return false;
    }

    // Steps are crossed a whole number of reads after the winch starts.
    // Started half a read apart from the reads, no crossing falls on one,
    // where rounding alone would decide which read sees its spectrum.
    if (!Step(kStepMs / 2.0)) {
        return false;
    }
    emu_.SetWinchSpeed(plan.winchSpeed);
    if (!Step(kStepMs / 2.0)) {
        return false;
    }
    const double step = plan.depthInterval / 100.0;
    const double travelMs = (plan.endDepth - plan.presetDepth) / plan.winchSpeed * 60000.0;
    const double limitMs = emulatorMs_ + 2.0 * travelMs + 10000.0;
    // The operator presses Record once the sonde has passed the step above
    // the first depth; the first record is written at the next step.
    while (stream_.PreviousFrameDepth() < plan.startDepth - step - kSameDepth) {
        if (emulatorMs_ > limitMs) {
            return Fail("The sonde did not reach the start depth.");
        }
        if (!Step(kStepMs)) {
            return false;
        }
    }
    if (!StartRecording(plan, dataPath, headerPath)) {
        return false;
    }
    while (theApp.run.lastWrittenDepth < plan.endDepth - kSameDepth) {
        if (emulatorMs_ > limitMs) {
            return Fail("The recording did not reach the end depth.");
        }
        if (!Step(kStepMs)) {
            return false;
        }
        if (theApp.pDataFile->HasFailed()) {
            return Fail("Trouble writing file " + dataPath + ": " + theApp.pDataFile->LastError());
        }
    }
    StopRecording(headerPath);
    emu_.SetWinchSpeed(0.0);
    PowerOff();
    WaitForWriters();
    usb_.Close();
    return true;
}

bool DemoRecorder::Connect(double presetDepth)
{
    // The program's own loader finds the driver in the program folder.
    SetProgramFolder(driverFolder_);
    if (!usb_.Driver().Loaded() && !usb_.LoadDriver()) {
        return Fail("No driver library in " + driverFolder_ + ".");
    }
    if (!emu_.Resolve(usb_.Driver().Module())) {
        return Fail("The driver library in " + driverFolder_ + " is not the logger-box emulator.");
    }

    emu_.Reset();
    // Frozen: from here only the steps move the logger's time.
    emu_.SetClockRate(0.0);
    emu_.SetWinchSpeed(0.0);
    theApp.link.usbAvailable = true;
    if (const int status = usb_.OpenFirstDevice(); status != 0) {
        return Fail("No logger found (status " + std::to_string(status) + ").");
    }
    // Reads take what has arrived and never wait: nobody else moves the clock.
    usb_.SetTimeouts(0, 0);
    usb_.Purge(d2xx::FT_PURGE_RX);

    // What the program sends when it finds the logger, then the depth reset
    // to where the demo run begins.
    usb_.SendCmd0();
    usb_.SendCmd1();
    usb_.SendCmd3();
    usb_.SendCmd10();
    UpdateParams([&](AcquisitionParams& block) { block.setDepth = presetDepth; });
    usb_.SendCmd2();
    return WriteCommands() && Run(kConnectMs);
}

bool DemoRecorder::ReadbackMatchesCommand8() const
{
    const BlocksLock lock;
    const LoggerReadback rb = SnapshotReadback();
    const auto& cmd8 = theApp.LastSent(lock).pCmd8Buffer;
    const auto interval = static_cast<std::uint16_t>(cmd8[2] | (cmd8[3] << 8));
    return ModeNibble(rb.status) == RecModeDown && rb.upGainReadback == cmd8[5] &&
           rb.downDriveReadback == cmd8[6] && rb.intervalReadback == interval;
}

bool DemoRecorder::PowerOn()
{
    usb_.SendCmd8();
    if (!WriteCommands()) {
        return false;
    }
    const double limit = emulatorMs_ + kPowerOnLimitMs;
    while (!ReadbackMatchesCommand8()) {
        if (emulatorMs_ > limit) {
            return Fail("The logger did not take the Down mode.");
        }
        if (!Step(kStepMs)) {
            return false;
        }
    }
    theApp.link.sondePowered = true;
    return true;
}

bool DemoRecorder::StartRecording(const DemoRunPlan& plan, const std::string& dataPath,
                                  const std::string& headerPath)
{
    // The new-log chain: the header dialog's content, command 0x08, the
    // whole header file, then the recording control opens the data file.
    theApp.run.newLogSetup = true;
    theApp.run.firstRecordPending = true;
    CHeader header;
    header.InitHeader();
    FillDemoWellHeader(plan);
    usb_.SendCmd8();
    if (!WriteCommands()) {
        return false;
    }
    if (!header.WriteHeaderFile(headerPath)) {
        return Fail("Cannot write the header file " + headerPath + ".");
    }
    theApp.pStateFlags->logPrepared = true;

    theApp.run.elapsedMs = 0;
    theApp.run.elapsedMsCopy = 0;
    if (!theApp.pDataFile->Open(dataPath, false, RunFileWholeRecordsEnd)) {
        return Fail("Cannot open " + dataPath + ": " + theApp.pDataFile->LastError());
    }
    theApp.run.elapsedRef = CZEV_App::SteadyNowNs();
    theApp.run.firstRecordPending = true;
    theApp.pStateFlags->recording = true;
    theApp.pStateFlags->recordingSuspended = true;
    theApp.pStateFlags->logPrepared = true;

    const double liveDepth = SnapshotAcqState().liveDepth;
    std::int32_t step = 0;
    {
        const BlocksLock lock;
        const AcquisitionParams& params = theApp.Params(lock);
        WellHeaderBlock& block = theApp.WellHeader(lock);
        block.step = params.depthInterval * 10;
        step = HeaderStepFor(block.LogMode, params.timeInterval, params.depthInterval);
    }
    PatchHeaderStartKeys(headerPath, liveDepth, step);
    theApp.run.lastWrittenDepth = liveDepth;
    theApp.run.lastLogPointDepth = liveDepth;
    theApp.run.validFrameCount = 0;
    theApp.run.errorFrameCount = 0;
    theApp.pStateFlags->recordingSuspended = false;
    theApp.run.newLogSetup = false;
    return true;
}

void DemoRecorder::StopRecording(const std::string& headerPath)
{
    theApp.pDataFile->Close();
    theApp.pStateFlags->recording = false;
    PatchHeaderEndKeys(headerPath, theApp.run.lastWrittenDepth, theApp.run.elapsedMsCopy, std::nullopt);
}

void DemoRecorder::PowerOff()
{
    usb_.SendCmd0();
    if (WriteCommands()) {
        Run(kPowerOffMs);
    }
    theApp.link.sondePowered = false;
}

bool DemoRecorder::Run(double ms)
{
    for (double done = 0.0; done < ms; done += kStepMs) {
        if (!Step(kStepMs)) {
            return false;
        }
    }
    return true;
}

bool DemoRecorder::Step(double ms)
{
    emu_.AdvanceClock(ms);
    emulatorMs_ += ms;
    g_emulatorNs = static_cast<std::int64_t>(std::llround(emulatorMs_ * 1e6));
    return ReadAll() && WriteCommands();
}

bool DemoRecorder::ReadAll()
{
    // The receive loop's read size, so that frames arrive in the pieces the
    // assembler meets in the program.
    std::uint8_t buffer[CUSB::kReadSize];
    for (;;) {
        std::uint32_t got = 0;
        if (const int status = usb_.Read(buffer, sizeof buffer, &got); status != 0) {
            return Fail("Reading from the logger failed (status " + std::to_string(status) + ").");
        }
        if (got == 0) {
            return true;
        }
        assembler_.Feed(std::span<const std::uint8_t>(buffer, got));
    }
}

// The link's own writer thread may take a command first; either way every
// queued command is written before this returns, so that the logger gets it
// at the same emulator time on every run.
bool DemoRecorder::WriteCommands()
{
    bool failed = false;
    usb_.WritePendingCommands([this, &failed](std::span<const std::uint8_t> command) {
        std::uint32_t written = 0;
        const int status = usb_.Write(command.data(), static_cast<std::uint32_t>(command.size()), &written);
        const bool ok = status == 0 && written == command.size();
        failed = failed || !ok;
        return ok ? 0 : 4;
    });
    if (failed) {
        return Fail("Writing a command to the logger failed.");
    }
    return true;
}
