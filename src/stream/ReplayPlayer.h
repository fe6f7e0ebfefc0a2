#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "stream/ReplayPaceWait.h"

class ReplayDisplay;
class WorkerThread;

// Plays a recorded run back: a worker thread reads the run data file from
// `readPos` one record per interval of the pace and hands each record to the
// display, as the frame decoders hand live samples to theirs. The shared
// flags (`playerRunning`, `readPos`, `theApp.pStateFlags->playerMode`, `theApp.pStateFlags->playerAtEnd`) say
// where it stands, for the transport buttons and the panels.
//
// One token per started thread: Stop takes it away, so a thread that is still
// in its last wait reads nothing more, and Start waits for that thread before
// the next one reads.
class ReplayPlayer
{
public:
    // The speed slider's top; the pace is computed against it.
    static constexpr int kSliderMax = 50;

    // `display` and `wait` outlive the player.
    explicit ReplayPlayer(ReplayDisplay& display);
    ReplayPlayer(ReplayDisplay& display, ReplayPaceWait& wait);
    // Stops the thread and waits for it.
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    // Starts the thread from `readPos` unless `playerRunning` is set. Gives
    // the text to show the operator when the run's header cannot pace a
    // replay; empty otherwise.
    std::string Start();
    // Clears `playerRunning`: the thread ends after its current wait without
    // reading. The read position stays, so Start goes on with the next record.
    void Stop();
    // The next Start begins with the run's first record. A record the thread
    // is reading meanwhile does not move the position again.
    void Rewind();
    // Any thread: the slider's position, from 1 (slowest) to kSliderMax.
    void SetSliderPos(int pos) { sliderPos_ = pos; }
    // Threads started from now on wait out their pace in `wait`, which
    // outlives the player: a caller that steps the records itself. Only while
    // no thread runs.
    void PaceWith(ReplayPaceWait& wait) { wait_ = &wait; }

    // The latest thread, also once it has ended; empty before the first Start.
    std::shared_ptr<WorkerThread> Thread() const;

private:
    void ThreadProc(std::uint64_t token, double stepFactor);
    // False when the thread must end rather than read.
    bool WaitPace(std::uint64_t token, double stepFactor);
    void ReachedEnd(const std::string& reason);

    ReplayDisplay& display_;
    SteadyPaceWait steadyWait_;
    ReplayPaceWait* wait_;
    std::atomic<std::uint64_t> token_{0};
    std::atomic<int> sliderPos_{25};
    mutable std::mutex threadMutex_;
    std::shared_ptr<WorkerThread> thread_;
};
