/*
 * Drives the replay side of the bar: the transport buttons start, pause, rewind and stop player_
 * and keep the buttons and the shared playerMode flag in step with it. Pause and Stop serve live
 * recording too, so both look at the recording flag. Records and the reason a replay ended come
 * back from the player's thread through the two ReplayDisplay overrides, which pass them to the
 * host and to a message box.
 */
#include "app/BlockSnapshots.h"
#include "app/ZEV.h"
#include "platform/MessageBox.h"
#include "platform/WindowHandles.h"
#include "resources/IconIds.h"
#include "resources/ProbeControlIds.h"
#include "ui/probebar/PowerDlg.h"

using namespace ProbeControlId;

void CPowerDlg::EnablePlayerButtons()
{
    EnableDlgItem(Play, true);
    // These three stay off until OnBnClickedPlay starts the player and enables them.
    for (const int id : {Pause, ResetPlayer, Stop}) {
        EnableDlgItem(id, false);
    }
    ShowDlgItem(PlayerSpeed, true);
    theApp.pStateFlags->playerMode = true;
}

void CPowerDlg::DisablePlayerButtons()
{
    for (const int id : {Play, Stop, ResetPlayer, Pause}) {
        EnableDlgItem(id, false);
    }
    ShowDlgItem(PlayerSpeed, false);
    theApp.pStateFlags->playerMode = false;
}

void CPowerDlg::OnBnClickedPlay()
{
    if (!theApp.pStateFlags->playerMode) {
        return;
    }
    // Only a start from position 0 clears the displays; resuming after a pause keeps what is
    // already shown.
    if (theApp.run.readPos == 0) {
        StartStateTimer();
        host_.ResetDisplays(true, true);
    }
    EnableDlgItem(Record, false);
    for (const int id : {ResetPlayer, Pause, Stop}) {
        EnableDlgItem(id, true);
    }
    paused_ = false;
    StartPlayer();
    host_.SetMainStatusText("Fichier de donn\351e : " + SnapshotPaths().dataFileName);
}

void CPowerDlg::OnBnClickedPause()
{
    paused_ = true;
    if (theApp.pStateFlags->recording) {
        SetButtonIcon(Record, IconId::Record);
        StopRecording();
        theApp.pStateFlags->recordingSuspended = false;
        EnableDlgItem(ResetPlayer, false);
    }
    if (theApp.pStateFlags->playerMode) {
        EnableDlgItem(ResetPlayer, true);
        player_.Stop();
        SetButtonIcon(Play, IconId::Play);
    }
}

void CPowerDlg::OnBnClickedStop()
{
    paused_ = false;
    // Tested before StopRecording, which clears the flag: with no recording to end, the bar also
    // leaves the player and goes back to acquisition.
    if (!theApp.pStateFlags->recording) {
        host_.ResetDisplays(true, true);
        player_.Rewind();
        DisablePlayerButtons();
        host_.SetMainStatusText("Mode acquisition.");
        EnableDlgItem(Record, true);
    }
    StopRecording();
    AppStateFlags& flags = *theApp.pStateFlags;
    flags.recordingSuspended = false;
    flags.replayMode = false;
    player_.Stop();
    theApp.pStateFlags->playerMode = false;
    EnableDlgItem(ResetPlayer, false);
    SetButtonIcon(Record, IconId::Record);
    SetButtonIcon(Play, IconId::Play);
    EnableDlgItem(Stop, false);
    host_.ResetDisplays(true, true);
    StartStateTimer();
}

void CPowerDlg::OnBnClickedResetPlayer()
{
    player_.Rewind();
    StartStateTimer();
    host_.ResetDisplays(true, true);
    // Play and Pause run back to back, so the player is started again but ends up stopped, with
    // paused_ true.
    OnBnClickedPlay();
    paused_ = false;
    OnBnClickedPause();
    EnableDlgItem(ResetPlayer, false);
    if (theApp.pStateFlags->playerAtEnd) {
        theApp.pStateFlags->playerMode = true;
    }
}

void CPowerDlg::StartPlayer()
{
    const std::string refusal = player_.Start();
    if (!refusal.empty()) {
        AfxMessageBox(refusal, MB_ICONSTOP);
    }
}

std::shared_ptr<WorkerThread> CPowerDlg::Player() const
{
    return player_.Thread();
}

void CPowerDlg::DisplayReplaySample(const ReplayedValues& values, std::span<const std::uint8_t> buffer1)
{
    host_.DisplayReplaySample(values, buffer1);
}

void CPowerDlg::ReplayReachedEnd(const std::string& reason)
{
    if (!reason.empty()) {
        // The box belongs on the window's thread, so it is posted; the lambda copies reason
        // because the reference may be gone by then.
        PostToWindow(GetSafeHwnd(), [reason] { AfxMessageBox(reason, MB_ICONSTOP); });
    }
}
