/*
 * Runs the probe control panel: its buttons, counters, status line and the main menu items that
 * depend on the link. A one-shot timer armed again after each tick drives most of it, reading the
 * link state, flags and snapshots. Commands come in through OnCommand, which also takes refresh
 * requests from a range of ids. Power changes advance on timers of their own, and the tick picks
 * the power icon by which of them is active. The icon animations share one counter, iconTick_.
 */
#include "ui/probebar/PowerDlg.h"

#include <QTimer>

#include "app/BlockSnapshots.h"
#include "app/FreeHelpers.h"
#include "app/RunFileSyncer.h"
#include "app/ZEV.h"
#include "platform/DrawingHelpers.h"
#include "platform/WorkerThread.h"
#include "resources/IconIds.h"
#include "resources/Icons.h"
#include "resources/ProbeControlIds.h"
#include "ui/base/ReplayColour.h"

namespace Id = ProbeControlId;
using namespace ProbeControlId;

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
// The limit itself alarms, as the test is >=: 105 is quiet and 106 blinks. The current limit works
// the same way, with 250 still quiet.
constexpr int kVoltageAlarmV = 106;
constexpr int kCurrentAlarmMa = 251;
constexpr int kBlinkHalfSecond = 2;
constexpr int kSliderMin = 1;
constexpr int kSliderStart = 25;
constexpr int kMenuNewLog = 101;
constexpr int kMenuOpen = 100;
constexpr int kMenuSeg2 = 32774;
constexpr int kMenuScope = 32772;
constexpr int kMenuCommunication = 133;
constexpr int kStackingComplete = 1660;
constexpr int kRefreshFirst = 0x400;
constexpr int kRefreshLast = 0x402;

} // namespace

CPowerDlg::CPowerDlg(ProbeControlHost& host, QWidget* parent)
    : CDialogExt(kProbeControlTemplateId, parent), host_(host)
{
}

CPowerDlg::~CPowerDlg()
{
    // The player is told to stop before the wait for it, which is given a limit of ten seconds.
    player_.Stop();
    UnblockAndWait(Player(), std::chrono::seconds(10));
    // The writer must not wake a syncer that is gone.
    theApp.pDataFile->SetWriteObserver({});
    syncer_.reset();
}

bool CPowerDlg::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    theApp.pStateFlags->playerRunning = false;
    theApp.pStateFlags->playerMode = false;
    replayClockShown_ = false;
    theApp.link.powerChangePending = false;
    caption_.Attach(GetDlgItem(Caption));
    caption_.SetTextColor(kWhite);
    caption_.SetBkColor(kBlack);
    statusLine_.Attach(GetDlgItem(Id::StatusLine));
    statusLine_.SetTextColor(kBlack);
    // Read before any status is shown, as ShowStatus changes the background and needs the original
    // for ColoursForLevel.
    statusDefaultBk_ = statusLine_.GetBkColor();
    CreateCounters();
    const std::pair<int, int> icons[] = {{Power, IconId::PowerOff},
                                         {Record, IconId::Record},
                                         {Stop, IconId::Stop},
                                         {Pause, IconId::Pause},
                                         {Play, IconId::Play},
                                         {ResetPlayer, IconId::ResetPlayer},
                                         {LoggerSetup, IconId::LoggerSetup},
                                         {Scope, IconId::Scope}};
    for (const auto& [id, icon] : icons) {
        SetButtonIcon(id, icon);
    }
    // These start disabled; OnTick enables Power and Record once the link state allows it.
    for (const int id : {Power, Stop, Pause, Play, Record, ResetPlayer}) {
        EnableDlgItem(id, false);
    }
    EnableDlgItem(LoggerSetup, true);
    EnableDlgItem(Scope, true);
    speed_.Attach(GetDlgItem(PlayerSpeed));
    speed_.SetRange(kSliderMin, kSliderMax);
    speed_.SetPos(kSliderStart);
    // The player gets the slider's start value here, since OnHScroll passes on only later moves.
    player_.SetSliderPos(kSliderStart);
    ShowDlgItem(PlayerSpeed, false);
    SetToolTips();
    // The first tick comes after 50 ms; OnTick then arms the timer at 100 ms.
    Arm(kTickTimer, 50);
    UpdateDisplays();
    return true;
}

void CPowerDlg::CreateCounters()
{
    const struct
    {
        CGraphicCounterCtrl* counter;
        int id;
        bool blinking;
    } counters[] = {{&voltage_, Voltage, true},
                    {&current_, Current, true},
                    {&elapsed_, ElapsedTime, false},
                    {&validFrames_, ValidFrames, false},
                    {&errorFrames_, ErrorFrames, false}};
    for (const auto& entry : counters) {
        CGraphicCounterCtrl& counter = *entry.counter;
        counter.SetBkColor(kBlack);
        counter.SetTextColor(kYellow);
        if (entry.blinking) {
            counter.SetSizePreset(3);
            counter.SetAlign(CGraphicCounterCtrl::kAlignCentre);
            counter.SetBlinkTextColor(kRed);
            counter.SetBlinkBkColor(kBlack);
        }
        counter.CreateOver(*this, entry.id);
        counter.ScheduleRedraw();
    }
    // Hidden until TickRecording finds a recording or a replay to time.
    elapsed_.hide();
}

void CPowerDlg::SetButtonIcon(int id, int iconId)
{
    CButton button(GetDlgItem(id));
    button.SetIcon(LoadIconResource(iconId));
}

void CPowerDlg::SetToolTips()
{
    if (!IsBuilt()) {
        return;
    }
    caption_.setText(QStringLiteral("Probe Control"));
    const std::pair<int, const char*> tips[] = {
        {Stop, "Player or recorder stop."},
        {Play, "Play file."},
        {Record, "Recording."},
        {ResetPlayer, "Reset file player."},
        {Pause, "Player or recorder pause."},
        {Power, "Sonde power On/Off."},
        {Scope, "scope"},
        {LoggerSetup, "Show tool parameters."},
        {PlayerSpeed, "Player speed variator (depending of your sytem performance)."}};
    for (const auto& [id, text] : tips) {
        toolTip.AddTool(text, id);
    }
}

void CPowerDlg::Arm(unsigned id, unsigned ms)
{
    // The timer fires once, so a repeating job such as OnTick has to arm it again.
    SetTimer(id, ms, TimerMode::OneShot);
}

void CPowerDlg::StartRepaintTimer()
{
    Arm(kRepaintTimer, 150);
}

void CPowerDlg::StartStateTimer()
{
    // When it runs out, OnTimer calls BroadcastResetPages.
    Arm(kPageResetTimer, 350);
}

void CPowerDlg::OnCommand(int id, std::intptr_t value)
{
    if (id >= kRefreshFirst && id <= kRefreshLast) {
        // Id 0x401 refreshes only the status line; 0x400 and 0x402 refresh the counters too.
        if (id != 0x401) {
            UpdateDisplays();
        }
        UpdateStatusLine();
        return;
    }
    switch (id) {
    case Power:
        OnBnClickedPower();
        return;
    case Record:
        OnBnClickedRecord();
        return;
    case Stop:
        OnBnClickedStop();
        return;
    case kStackingComplete:
        OnStackingComplete();
        return;
    case Pause:
        OnBnClickedPause();
        return;
    case Play:
        OnBnClickedPlay();
        return;
    case ResetPlayer:
        OnBnClickedResetPlayer();
        return;
    case LoggerSetup:
        host_.RunMenuCommand(kMenuCommunication);
        return;
    case Scope:
        host_.RunMenuCommand(kMenuScope);
        return;
    default:
        CDialogExt::OnCommand(id, value);
    }
}

void CPowerDlg::OnBnClickedRecord()
{
    // Player mode ends even when a recording is already running and no new log is opened.
    theApp.pStateFlags->playerMode = false;
    if (!theApp.pStateFlags->recording) {
        host_.RunMenuCommand(kMenuNewLog);
    }
}

void CPowerDlg::OnHScroll(int, int pos, int id)
{
    // `pos` is where the slider now stands; its value follows only after the
    // notification.
    if (id == PlayerSpeed) {
        player_.SetSliderPos(pos);
    }
}

void CPowerDlg::OnTimer(unsigned id)
{
    // Must come before the handlers: OnTick arms its own timer again, and killing it afterwards
    // would end the ticking.
    KillTimer(id);
    switch (id) {
    case kDebounceTimer:
        break;
    case kPageResetTimer:
        BroadcastResetPages();
        break;
    case kTickTimer:
        OnTick();
        break;
    case kPowerOnTimer:
        OnPowerOnStep();
        break;
    case kPowerOffTimer:
        OnPowerOffStep();
        break;
    case kRepaintTimer:
        update();
        break;
    // Nothing to do on expiry: UpdateStatusLine only asks whether this timer is still active.
    case kStatusHoldTimer:
    default:
        break;
    }
}

void CPowerDlg::OnClose()
{
    // The power-off timer is not in the list, so a switch-off under way keeps its timer.
    for (const unsigned id : {kTickTimer, kPowerOnTimer, kRepaintTimer, kStatusHoldTimer}) {
        KillTimer(id);
    }
}

void CPowerDlg::OnTick()
{
    ++ticks_;
    // From state 16 on the tick leaves these two to the refresh commands in OnCommand.
    if (theApp.link.linkState < 16) {
        UpdateStatusLine();
        UpdateDisplays();
    }
    EnableDlgItem(Scope, true);
    host_.EnableMainMenuItem(kMenuScope, true);
    host_.EnableMainMenuItem(kMenuNewLog, theApp.link.linkState >= 17);
    host_.EnableMainMenuItem(kMenuSeg2, !theApp.pStateFlags->recording);
    // shownPowered_ is set further down by TickPowerButton, so this item follows the power state
    // of the previous tick.
    host_.EnableMainMenuItem(kMenuOpen, !shownPowered_);
    const SampleBlock sample = SnapshotSample();
    elapsed_.SetText(sample.elapsedText);
    // Called outside the link test above, so the alarms are still checked on each tick when
    // UpdateDisplays is not.
    UpdateAlarmBlink(sample.measuredVoltage, sample.measuredCurrent);
    EnableDlgItem(LoggerSetup, true);
    TickPowerButton();
    EnableDlgItem(Record, theApp.link.linkState >= 17);
    TickAnimations();
    TickRecording();
    // Armed last, so the 100 ms count from the end of the work and ticks cannot pile up.
    Arm(kTickTimer, 100);
}

void CPowerDlg::Animate(int id, int normalIcon, int alternateIcon)
{
    // With no other animation running the count goes 1, 2, 3 and back to 1: the alternate icon
    // appears at 2 and the normal one returns at 3, so it shows for one tick in three.
    if (iconTick_ == 2) {
        SetButtonIcon(id, alternateIcon);
    } else if (iconTick_ >= 3) {
        SetButtonIcon(id, normalIcon);
        iconTick_ = 0;
    }
    ++iconTick_;
}

void CPowerDlg::TickPowerButton()
{
    if (theApp.link.linkState <= 2) {
        EnableDlgItem(Power, false);
        // Without a usable link the power counts as off, which also frees the Open menu item.
        shownPowered_ = false;
        return;
    }
    EnableDlgItem(Power, true);
    const bool offRunning = IsTimerActive(kPowerOffTimer);
    const bool onRunning = IsTimerActive(kPowerOnTimer);
    if (!theApp.link.powerChangePending && !onRunning && !offRunning) {
        // Any of the low four status bits means on: 0x31 shows as on, 0x30 as off.
        const bool on = (SnapshotReadback().status & 0x0F) != 0;
        SetButtonIcon(Power, on ? IconId::PowerOn : IconId::PowerOff);
        shownPowered_ = on;
        return;
    }
    // A change that is pending with neither timer active falls through both tests and leaves the
    // icon alone.
    if (offRunning) {
        Animate(Power, IconId::PowerOff, IconId::PowerOffPending);
    } else if (onRunning) {
        Animate(Power, IconId::PowerOn, IconId::PowerOnPending);
    }
}

void CPowerDlg::TickAnimations()
{
    Blink(Play, IconId::Play, IconId::Playing, theApp.pStateFlags->playerRunning, playBlinkActive_);
    Blink(Pause, IconId::Pause, IconId::Paused, paused_, pauseBlinkActive_);
}

void CPowerDlg::Blink(int id, int plainIcon, int blinkIcon, bool on, bool& blinking)
{
    if (!on) {
        // The plain icon is put back once, when the blinking ends, not on every tick.
        if (blinking) {
            SetButtonIcon(id, plainIcon);
            blinking = false;
        }
        return;
    }
    // The blink icon goes up at 5 and the plain one returns at 10, after which the count restarts
    // at 1: five calls each, about a second in all when this is the only animation.
    if (iconTick_ == 5) {
        SetButtonIcon(id, blinkIcon);
    }
    if (iconTick_ >= 10) {
        SetButtonIcon(id, plainIcon);
        iconTick_ = 0;
    }
    ++iconTick_;
    blinking = true;
}

void CPowerDlg::TickRecording()
{
    AppStateFlags& flags = *theApp.pStateFlags;
    // A suspended recording, or one whose log is not prepared, does not count as running here.
    if (flags.recording && !flags.recordingSuspended && flags.logPrepared) {
        endDepth_.Offer(SnapshotPaths().headerPath, SnapshotAcqState().liveDepth,
                        EndDepthWriter::Clock::now());
        if (iconTick_ == 6) {
            SetButtonIcon(Record, IconId::Record);
        } else if (iconTick_ > 10 || iconTick_ == 0) {
            SetButtonIcon(Record, IconId::Recording);
            if (iconTick_ > 10) {
                // The increment below turns -1 into 0. Alone, the count runs from 0 to 11: the
                // Recording icon shows from 11 through 5 and the Record icon from 6 through 10, a
                // cycle of twelve ticks.
                iconTick_ = -1;
            }
        }
        ++iconTick_;
        elapsed_.SetTextColor(kYellow);
        elapsed_.show();
        return;
    }
    if (flags.replayMode && theApp.pStateFlags->playerMode) {
        // Colour and visibility are set once on entering the replay; the text itself comes from
        // OnTick.
        if (!replayClockShown_) {
            elapsed_.SetTextColor(kReplayColour);
            elapsed_.show();
            replayClockShown_ = true;
        }
        return;
    }
    if (replayClockShown_ || !flags.replayMode) {
        elapsed_.hide();
        replayClockShown_ = false;
    }
}

void CPowerDlg::UpdateDisplays()
{
    if (theApp.link.linkState <= 2) {
        voltage_.SetText("");
        current_.SetText("");
    } else {
        const SampleBlock sample = SnapshotSample();
        UpdateAlarmBlink(sample.measuredVoltage, sample.measuredCurrent);
        voltage_.SetText(sample.voltageText);
        current_.SetText(sample.currentText);
    }
    // A hidden clock is not given new text here.
    if (elapsed_.isVisible()) {
        elapsed_.SetText(SnapshotSample().elapsedText);
    }
}

void CPowerDlg::UpdateAlarmBlink(int voltage, int current)
{
    const struct
    {
        CGraphicCounterCtrl& counter;
        bool& alarm;
        bool over;
    } alarms[] = {{voltage_, voltageAlarm_, voltage >= kVoltageAlarmV},
                  {current_, currentAlarm_, current >= kCurrentAlarmMa}};
    // Blinking starts and stops only when a limit is crossed, so it is not restarted on each tick:
    // voltages 105, 106, 107, 105 start it at 106 and stop it at the last value.
    for (const auto& entry : alarms) {
        if (entry.over && !entry.alarm) {
            entry.counter.StartBlink(kBlinkHalfSecond);
        } else if (!entry.over && entry.alarm) {
            entry.counter.StopBlink();
        }
        // Written through the reference into voltageAlarm_ or currentAlarm_, for the next call to
        // compare with.
        entry.alarm = entry.over;
    }
}

void CPowerDlg::UpdateStatusLine()
{
    if (theApp.link.exitRequested) {
        return;
    }
    if (theApp.link.sondePowered) {
        validFrames_.SetText(std::to_string(theApp.run.validFrameCount.load()));
        errorFrames_.SetText(std::to_string(theApp.run.errorFrameCount.load()));
    } else {
        validFrames_.SetText("");
        errorFrames_.SetText("");
    }
    const AcquisitionState state = SnapshotAcqState();
    // A changed status ends the hold at once and is shown without delay; an unchanged one waits
    // until the 250 ms are over.
    if (state.frameStatus != lastFrameStatus_) {
        KillTimer(kStatusHoldTimer);
    }
    lastFrameStatus_ = state.frameStatus;
    if (IsTimerActive(kStatusHoldTimer)) {
        return;
    }
    ::StatusLine line = StatusLineForBits(state.frameStatus, state.overrun != 0);
    Arm(kStatusHoldTimer, 250);
    StatusOverrides overrides;
    overrides.overrun = state.overrun != 0;
    overrides.hardwareDetected = theApp.link.hardwareDetected;
    // Read and cleared in one atomic step, so each report is shown once and one raised meanwhile
    // is not lost. The hold test comes earlier, so a flag raised during the hold waits for the
    // next update.
    overrides.wrongDirection = theApp.run.wrongDirection.exchange(false);
    overrides.waitLastDepth = theApp.run.waitLastDepth.exchange(false);
    const AppStateFlags& flags = *theApp.pStateFlags;
    // While recording, the depth last written is used; otherwise that of the last log point.
    overrides.waitDepth = flags.recording && !flags.recordingSuspended ? theApp.run.lastWrittenDepth.load()
                                                                       : theApp.run.lastLogPointDepth.load();
    ShowStatus(ApplyStatusOverrides(std::move(line), overrides));
}

void CPowerDlg::ShowStatus(const ::StatusLine& line)
{
    const StatusColours colours = ColoursForLevel(line.level, statusDefaultBk_);
    statusLine_.SetTextColor(colours.text);
    statusLine_.SetBkColor(colours.background);
    // Each byte becomes one character, so the status texts must be Latin-1, not UTF-8.
    statusLine_.setText(QString::fromLatin1(line.text.c_str()));
}
