/*
 * Replays a recorded run: the button handlers run the controls, while a worker thread reads the
 * file and shows one record per pace interval. StartPlayer gives each thread a token, and
 * WaitPlayerPace lets it go on only while that token is current, so StopPlayerThread ends it by
 * changing the token and waking the wait. The place in the file lives in theApp.readPos, which
 * survives a pause and returns to 0 on Stop, on a rewind and at the end. g_playerMode decides
 * whether Play does anything, and g_playerAtEnd lets a rewind switch it on again.
 */
#include "app/BlockSnapshots.h"
#include "app/ZEV.h"
#include "platform/MessageBox.h"
#include "platform/WindowHandles.h"
#include "platform/WorkerThread.h"
#include "resources/IconIds.h"
#include "resources/ProbeControlIds.h"
#include "stream/RunFileReader.h"
#include "stream/ToolsStream.h"
#include "ui/PowerDlg.h"
#include "ui/ReplayPace.h"

using namespace ProbeControlId;

namespace {

// Upper limit for the time StartPlayer holds up its caller while the previous thread ends.
constexpr std::chrono::seconds kOldPlayerWait{10};

// Clears `playerRunning` when the player ends, whichever way it ends.
struct PlayerRunningGuard
{
    // StartPlayer refuses to start while this flag is set, so a flag left behind by an ended
    // thread would block later replays.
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
    // A plain end of the file gives an empty text, which PlayerReachedEnd takes as a reason to
    // show no message.
    default:
        return {};
    }
}

} // namespace

void CPowerDlg::EnablePlayerButtons()
{
    EnableDlgItem(Play, true);
    for (const int id : {Pause, ResetPlayer, Stop})
        EnableDlgItem(id, false);
    ShowDlgItem(PlayerSpeed, true);
    g_playerMode = true;
}

void CPowerDlg::DisablePlayerButtons()
{
    for (const int id : {Play, Stop, ResetPlayer, Pause})
        EnableDlgItem(id, false);
    ShowDlgItem(PlayerSpeed, false);
    g_playerMode = false;
}

void CPowerDlg::OnBnClickedPlay()
{
    if (!g_playerMode)
        return;
    // Position 0 means a start from the beginning, which needs empty displays. After a pause the
    // position is above 0 and what has been drawn stays.
    if (theApp.readPos == 0) {
        StartStateTimer();
        host_.ResetDisplays(true, true);
    }
    EnableDlgItem(Record, false);
    for (const int id : {ResetPlayer, Pause, Stop})
        EnableDlgItem(id, true);
    paused_ = false;
    StartPlayer();
    host_.SetMainStatusText("Fichier de donn\351e : " + SnapshotPaths().dataFileName);
}

// Serves both uses of the bar: it ends a running recording, and in player mode it stops the thread
// but keeps readPos, so that Play goes on from there.
void CPowerDlg::OnBnClickedPause()
{
    paused_ = true;
    if (theApp.pStateFlags->recording) {
        SetButtonIcon(Record, IconId::Record);
        StopRecording();
        theApp.pStateFlags->recordingSuspended = false;
        EnableDlgItem(ResetPlayer, false);
    }
    if (g_playerMode) {
        EnableDlgItem(ResetPlayer, true);
        StopPlayerThread();
        SetButtonIcon(Play, IconId::Play);
    }
}

void CPowerDlg::OnBnClickedStop()
{
    paused_ = false;
    // Without a recording, Stop means leaving the replay: the position goes back to 0 and the bar
    // returns to acquisition. This must be tested before StopRecording below.
    if (!theApp.pStateFlags->recording) {
        host_.ResetDisplays(true, true);
        theApp.readPos = 0;
        DisablePlayerButtons();
        host_.SetMainStatusText("Mode acquisition.");
        EnableDlgItem(Record, true);
    }
    StopRecording();
    AppStateFlags& flags = *theApp.pStateFlags;
    flags.recordingSuspended = false;
    flags.replayMode = false;
    StopPlayerThread();
    g_playerMode = false;
    EnableDlgItem(ResetPlayer, false);
    SetButtonIcon(Record, IconId::Record);
    SetButtonIcon(Play, IconId::Play);
    EnableDlgItem(Stop, false);
    host_.ResetDisplays(true, true);
    StartStateTimer();
}

// Rewinds by pressing Play and at once Pause, which leaves the controls in the paused state at the
// start of the run. After the end of a run g_playerMode is false, so that Play does nothing; the
// last step then turns the mode on and the next Play works.
void CPowerDlg::OnBnClickedResetPlayer()
{
    theApp.readPos = 0;
    StartStateTimer();
    host_.ResetDisplays(true, true);
    OnBnClickedPlay();
    paused_ = false;
    OnBnClickedPause();
    EnableDlgItem(ResetPlayer, false);
    if (g_playerAtEnd)
        g_playerMode = true;
}

// Asks the thread to end without waiting for it; StartPlayer does the waiting before it starts
// another.
void CPowerDlg::StopPlayerThread()
{
    theApp.pStateFlags->playerRunning = false;
    {
        std::lock_guard lock(playerMutex_);
        // Changed under the mutex so that the change cannot fall between the waiting thread's test
        // of the token and its going to sleep, where the wake-up would be lost.
        ++playerToken_;
    }
    playerWake_.notify_all();
}

void CPowerDlg::StartPlayer()
{
    AppStateFlags& flags = *theApp.pStateFlags;
    if (flags.playerRunning)
        return;
    WellHeaderBlock header;
    {
        std::lock_guard lock(theApp.blocksMutex);
        // Copied so that the blocks mutex is free again before the message box below can open.
        header = *theApp.pWellHeader;
    }
    const std::optional<double> factor = ReplayStepFactor(header.step, header.LogMode);
    if (!factor) {
        AfxMessageBox("Invalid Header File !!!\nThe run's step " + std::to_string(header.step) +
                          " cannot be replayed.",
                      MB_ICONSTOP);
        return;
    }
    // Only one thread reads the run: the one a Pause has stopped ends at
    // once, as its wait is woken, before the next one starts.
    UnblockAndWait(Player(), kOldPlayerWait);
    // Set after the wait, because the old thread's guard clears the flag as it ends, and before
    // the start, because WaitPlayerPace ends a thread that finds it cleared.
    flags.playerRunning = true;
    std::uint64_t token = 0;
    {
        std::lock_guard lock(playerMutex_);
        // A new number for each start: if token 5 was stopped, the count is at 6 and this thread
        // gets 7, so a thread still holding 5 can never take itself for the current one.
        token = ++playerToken_;
    }
    auto worker = WorkerThread::Start(
        "replay player", [this, token, f = *factor] { PlayerThreadProc(token, f); },
        WorkerThread::Priority::Highest);
    // The shut-down must not wait out a slow pace: it wakes the wait, which
    // then sees `exitRequested`.
    worker->SetUnblockAction([this] {
        std::lock_guard wakeLock(playerMutex_);
        playerWake_.notify_all();
    });
    std::lock_guard lock(playerMutex_);
    player_ = std::move(worker);
}

// Waits one interval and tells whether the thread may go on. The interval is worked out anew for
// each record, so a moved slider or a changed scale takes effect from the next wait.
bool CPowerDlg::WaitPlayerPace(std::uint64_t token, double stepFactor)
{
    const std::int32_t scale = SnapshotParams().vScale;
    const auto interval = ReplayInterval(stepFactor, kSliderMax, sliderPos_.load(), scale);
    std::unique_lock lock(playerMutex_);
    // Testing the condition inside the wait makes a stray wake-up harmless: the thread sleeps on
    // until the interval is over, the token changes or the program exits.
    playerWake_.wait_for(lock, interval,
                         [&] { return playerToken_.load() != token || theApp.exitRequested; });
    return playerToken_.load() == token && theApp.pStateFlags->playerRunning && !theApp.exitRequested;
}

void CPowerDlg::PlayerThreadProc(std::uint64_t token, double stepFactor)
{
    // Declared first and so destroyed last: the flag is cleared after the reader is gone.
    PlayerRunningGuard guard;
    RunFileReader reader;
    if (!reader.Open(SnapshotPaths().dataPath) || !reader.Seek(theApp.readPos)) {
        PlayerReachedEnd("Trouble opening file.\n" + reader.LastError());
        return;
    }
    // The wait comes before the read, so a stop during it leaves the next record unread and
    // readPos pointing at it.
    while (WaitPlayerPace(token, stepFactor)) {
        RunRecord record;
        const RunRead result = reader.Next(record);
        if (result != RunRead::Record) {
            PlayerReachedEnd(DamageText(result, reader.LastError()));
            return;
        }
        // A rewind on the GUI thread while this record was read wins.
        std::int64_t readFrom = record.start;
        // For a record from 4000 to 4100, readPos goes to 4100 only if it still holds 4000. If a
        // rewind has set it to 0, the exchange fails and 0 stays.
        theApp.readPos.compare_exchange_strong(readFrom, reader.Position());
        ShowReplayRecord(record.head);
        host_.DisplayReplaySample(record.Block(0));
        g_playerAtEnd = false;
    }
}

// Runs on the player thread. Clearing g_playerMode makes Play do nothing until a rewind finds
// g_playerAtEnd set.
void CPowerDlg::PlayerReachedEnd(const std::string& reason)
{
    theApp.pStateFlags->playerRunning = false;
    g_playerMode = false;
    theApp.readPos = 0;
    g_playerAtEnd = true;
    // The box is handed to the window's own thread, and the text is captured by value because this
    // function returns before it is shown.
    if (!reason.empty())
        PostToWindow(GetSafeHwnd(), [reason] { AfxMessageBox(reason, MB_ICONSTOP); });
}
