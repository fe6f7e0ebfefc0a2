#include <algorithm>

#include "app/BlockSnapshots.h"
#include "app/ZEV.h"
#include "header/MeasuredDepth.h"
#include "mainwnd/ZEVDlg.h"
#include "platform/GuiWait.h"
#include "platform/MessageBox.h"
#include "platform/WindowHandles.h"
#include "ui/depthlog/DrawerKWBCtrl.h"
#include "ui/depthpanel/DephtDlg.h"

namespace {

// Commands to the acquisition page: a live and a replayed sample arrived.
constexpr int kLiveSampleShown = 1655;
constexpr int kReplaySampleShown = 1656;
// The probe-control bar's power button.
constexpr int kPowerButton = 904;
// Replayed samples that may wait for the GUI thread at once: a few hundred
// milliseconds of the fastest pace.
constexpr std::size_t kReplayBacklogLimit = 64;

} // namespace

void CZEV_Dlg::HandToGui(std::function<void()> call)
{
    PostToWindow(GetSafeHwnd(), std::move(call));
}

void CZEV_Dlg::DisplayAcquiredSample(DisplayedSamplePtr sample)
{
    // The count and the trace length of this very sample: the next frame may
    // change them before the GUI thread draws it. The image draws the sample
    // where the replay of its record will.
    const LoggerReadback readback = SnapshotReadback();
    const double shownDepth = LiveGammaDepth(sample->depth, SnapshotSondes().gammaOffset);
    HandToGui([this, sample = std::move(sample), shownDepth, count = readback.nGamma,
               traceLength = readback.spectrumMode] {
        ShowSampleSpectrum(*sample, traceLength);
        ShowAcquiredSample(*sample, shownDepth, count, traceLength);
    });
    PostCommand(g_published.hwndAcquisitionPage, kLiveSampleShown);
}

void CZEV_Dlg::DisplayReplaySample(const ReplayedValues& values, std::span<const std::uint8_t> buffer1)
{
    auto sample = std::make_shared<DisplayedSample>();
    const int traceLength = static_cast<int>(values.spectrumCode);
    sample->block1.assign(buffer1.begin(), buffer1.end());
    {
        const BlocksLock lock;
        sample->depth = GammaDepth(values.depth, theApp.WellHeader(lock).OffsetGamma);
    }
    if (!IsGuiThread()) {
        replayBacklog_.WaitForRoom(kReplayBacklogLimit, [] {
            return theApp.link.exitRequested || !theApp.pStateFlags->playerRunning;
        });
    }
    replayBacklog_.Queued();
    const bool posted = PostToWindow(
        GetSafeHwnd(), [this, sample = DisplayedSamplePtr(std::move(sample)), values, traceLength] {
            replayBacklog_.Done();
            ShowSampleSpectrum(*sample, traceLength);
            ShowReplaySample(*sample, values);
        });
    if (!posted) {
        replayBacklog_.Done();
    }
    PostCommand(g_published.hwndAcquisitionPage, kReplaySampleShown);
}

void CZEV_Dlg::ShowAcquiredSample(const DisplayedSample& sample, double shownDepth, std::uint16_t count,
                                  int spectrumMode)
{
    const AcquisitionParams params = SnapshotParams();
    const std::uint16_t rate = TakeCount(count);
    if (drawer && !theApp.run.newLogSetup) {
        drawer->AddData(sample.block1, ImageRowsStart(shownDepth, params.recordingMode, params.depthInterval),
                        params.vScale, params.recordingMode, spectrumMode, params.depthInterval, rate);
    }
    ++shown_.acquired;
    SampleShown(shownDepth);
}

void CZEV_Dlg::ShowReplaySample(const DisplayedSample& sample, const ReplayedValues& values)
{
    const std::span<const std::uint8_t> block = sample.block1;
    if (block.size() >= 7) {
        UpdateReadback([&](LoggerReadback& rb) {
            rb.countTimeMs = block[0] | (block[1] << 8);
            rb.totalCounts =
                block[2] | (block[3] << 8) | (block[4] << 16) | (static_cast<std::uint32_t>(block[5]) << 24);
            rb.temperatureRaw = block[6];
        });
    }
    const std::uint16_t rate = TakeCount(values.nGamma);
    if (drawer) {
        const auto step = static_cast<int>(values.step);
        drawer->AddData(block, ImageRowsStart(sample.depth, values.modeByte, step), SnapshotParams().vScale,
                        values.modeByte, static_cast<int>(values.spectrumCode), step, rate);
    }
    ++shown_.replayed;
    SampleShown(sample.depth);
}

void CZEV_Dlg::SampleShown(double depth)
{
    shown_.lastDepth = depth;
    if (onSampleShown) {
        onSampleShown(shown_);
    }
}

// Gives the depth panel a sample's count and the log image the rate the panel
// shows with it, as the image's 16 bits take it: a rate beyond them shows as
// the full 16 bits, not as its low bits. The rate the panel's tick last
// published would be that of an earlier sample, the more so the faster they come.
std::uint16_t CZEV_Dlg::TakeCount(std::uint16_t count)
{
    const double rate = depthPanel ? depthPanel->AddCountSample(count) : theApp.session.countRate.load();
    return static_cast<std::uint16_t>(std::clamp(rate, 0.0, 65535.0));
}

void CZEV_Dlg::ResetDisplays(bool restartDepth, bool clearCounters)
{
    if (drawer) {
        drawer->ClearImage();
    }
    if (depthPanel) {
        depthPanel->OnResetCountAverage();
    }
    if (scope) {
        scope->ClearScope();
        scope->scope->SetTraceLength(SnapshotParams().traceLength);
    }
    if (clearCounters) {
        theApp.run.validFrameCount = 0;
        theApp.run.errorFrameCount = 0;
    }
    if (restartDepth) {
        {
            const BlocksLock lock;
            theApp.AcqState(lock).replayDepth = theApp.WellHeader(lock).Startdepth / 1000.0;
        }
        prefs.LoadSondes();
    }
}

void CZEV_Dlg::RefreshPowerPanel(int event)
{
    PostCommand(g_published.hwndPowerPanel, event);
}

void CZEV_Dlg::PressPowerButton()
{
    PostCommand(g_published.hwndPowerPanel, kPowerButton);
}

void CZEV_Dlg::ShowAlert(int code)
{
    HandToGui([this, code] {
        if (!alert) {
            return;
        }
        alert->SetAlert(code);
        alert->show();
    });
}

void CZEV_Dlg::RecordingFailed(const std::string& message)
{
    HandToGui([this, message] { ShowRecordingFailure(message); });
}

void CZEV_Dlg::ShowRecordingFailure(const std::string& message)
{
    // Nothing more may be written into a file that refused a record; what it
    // holds stays readable. The bar ends the recording it started, with the
    // worker that syncs its file.
    std::string closeError;
    if (power) {
        closeError = power->EndFailedRecording();
    } else {
        theApp.pStateFlags->recording = false;
        if (!theApp.pDataFile->Close()) {
            closeError = theApp.pDataFile->LastError();
        }
    }
    AfxMessageBox(closeError.empty() ? message : message + "\n" + closeError, MB_ICONSTOP);
}
