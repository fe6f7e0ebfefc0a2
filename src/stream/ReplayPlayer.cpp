/*
 * Runs the replay on a worker thread that waits out one interval, reads one record at the shared
 * read position and passes it to the display. The thread goes on while its token is the current
 * one, `playerRunning` is set and no exit is requested; a read that gives no good record ends it
 * through ReachedEnd. Start and Stop steer it through the token, the shared flags and the wake of
 * the wait.
 */
#include "stream/ReplayPlayer.h"

#include "app/BlockSnapshots.h"
#include "app/ZEV.h"
#include "platform/FileTroubleText.h"
#include "platform/WorkerThread.h"
#include "stream/ReplayDisplay.h"
#include "stream/ReplayPace.h"
#include "stream/RunFileReader.h"
#include "stream/ToolsStream.h"

namespace {

constexpr std::chrono::seconds kOldPlayerWait{10};

// Clears `playerRunning` when the player ends, whichever way it ends.
struct PlayerRunningGuard
{
    ~PlayerRunningGuard() { theApp.pStateFlags->playerRunning = false; }
};

std::string DamageText(RunRead result, const std::string& error)
{
    switch (result) {
    case RunRead::BadChecksum:
        return "The run data file holds a damaged record: replay ended.";
    case RunRead::Cut:
        return "The run data file ends with a cut record: replay ended.";
    case RunRead::Failed:
        return "The run data file cannot be read: " + error + "\nReplay ended.";
    // ThreadProc passes on only results other than Record, so what lands here from it is End, and
    // the empty text stands for the clean end.
    default:
        return {};
    }
}

} // namespace

ReplayPlayer::ReplayPlayer(ReplayDisplay& display) : display_(display), wait_(&steadyWait_) {}

ReplayPlayer::ReplayPlayer(ReplayDisplay& display, ReplayPaceWait& wait) : display_(display), wait_(&wait) {}

ReplayPlayer::~ReplayPlayer()
{
    Stop();
    // The thread's lambda holds `this`, so the wait for it comes before the members are destroyed.
    UnblockAndWait(Thread(), kOldPlayerWait);
}

std::shared_ptr<WorkerThread> ReplayPlayer::Thread() const
{
    std::lock_guard lock(threadMutex_);
    return thread_;
}

std::string ReplayPlayer::Start()
{
    AppStateFlags& flags = *theApp.pStateFlags;
    if (flags.playerRunning) {
        return {};
    }
    WellHeaderBlock header;
    {
        const BlocksLock lock;
        header = theApp.WellHeader(lock);
    }
    const std::optional<double> factor = ReplayStepFactor(header.step, header.LogMode);
    if (!factor) {
        return "Invalid Header File !!!\nThe run's step " + std::to_string(header.step) +
               " cannot be replayed.";
    }
    // Only one thread reads the run: the one a Stop has stopped ends at once,
    // as its wait is woken, before the next one starts.
    UnblockAndWait(Thread(), kOldPlayerWait);
    // Set only after the wait for the old thread, whose guard clears this flag as it ends and
    // would otherwise wipe out the new start.
    flags.playerRunning = true;
    const std::uint64_t token = ++token_;
    auto worker = WorkerThread::Start(
        "replay player", [this, token, f = *factor] { ThreadProc(token, f); },
        WorkerThread::Priority::Highest);
    // The shut-down must not wait out a slow pace: it wakes the wait, which
    // then sees `exitRequested`.
    worker->SetUnblockAction([this] { wait_->Wake(); });
    std::lock_guard lock(threadMutex_);
    thread_ = std::move(worker);
    return {};
}

void ReplayPlayer::Stop()
{
    theApp.pStateFlags->playerRunning = false;
    // The token changes before the wake because the waiter compares it: woken first, it could find
    // its token still current and sleep on.
    ++token_;
    wait_->Wake();
}

void ReplayPlayer::Rewind()
{
    theApp.run.readPos = 0;
}

bool ReplayPlayer::WaitPace(std::uint64_t token, double stepFactor)
{
    // Scale and slider are read again for each record, so a change shows from the next interval
    // on; the step factor stays as Start computed it.
    const std::int32_t scale = SnapshotParams().vScale;
    const auto interval = ReplayInterval(stepFactor, kSliderMax, sliderPos_.load(), scale);
    wait_->Wait(interval, [&] { return token_.load() != token || theApp.link.exitRequested; });
    return token_.load() == token && theApp.pStateFlags->playerRunning && !theApp.link.exitRequested;
}

void ReplayPlayer::ThreadProc(std::uint64_t token, double stepFactor)
{
    PlayerRunningGuard guard;
    RunFileReader reader;
    const std::string path = SnapshotPaths().dataPath;
    if (!reader.Open(path) || !reader.Seek(theApp.run.readPos)) {
        ReachedEnd(FileTroubleText("Trouble opening file.", path, reader.LastError()));
        return;
    }
    while (WaitPace(token, stepFactor)) {
        RunRecord record;
        const RunRead result = reader.Next(record);
        if (result != RunRead::Record) {
            ReachedEnd(DamageText(result, reader.LastError()));
            return;
        }
        // A rewind on another thread while this record was read wins.
        std::int64_t readFrom = record.start;
        theApp.run.readPos.compare_exchange_strong(readFrom, reader.Position());
        display_.DisplayReplaySample(ShowReplayRecord(record.head), record.Block(0));
        theApp.pStateFlags->playerAtEnd = false;
    }
}

void ReplayPlayer::ReachedEnd(const std::string& reason)
{
    theApp.pStateFlags->playerRunning = false;
    theApp.pStateFlags->playerMode = false;
    // The next Start after an end plays from the first record, whether the run ended cleanly, was
    // damaged or could not be opened.
    theApp.run.readPos = 0;
    theApp.pStateFlags->playerAtEnd = true;
    display_.ReplayReachedEnd(reason);
}
