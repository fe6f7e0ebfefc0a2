/*
 * Fills the depth and speed counters from one sample snapshot taken at the start of the call, so
 * both values belong together. The link state decides first: 16 or more takes the live path even
 * when `replay` is set. Otherwise blinking is stopped, and the replayed values or empty texts are
 * shown. The live path takes its colour and blinking from LookForSpeed, fed with the limit
 * computed from the current parameters.
 */
#include "ui/depthpanel/DepthSpeedText.h"

#include <string>

#include "app/AcquisitionTiming.h"
#include "app/BlockSnapshots.h"
#include "app/ZEV.h"
#include "ui/base/GraphicCounterCtrl.h"
#include "ui/base/ReplayColour.h"
#include "ui/depthpanel/SpeedColour.h"

namespace {

constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr int kBlinkEvery500Ms = 2;
const std::string kFormat = "%###.2f";

void ShowLive(CGraphicCounterCtrl& depth, CGraphicCounterCtrl& speed, const SampleBlock& sample)
{
    const AcquisitionParams params = SnapshotParams();
    std::string baudText;
    const double maxSpeed = ComputeAcquisitionTiming(params, baudText, true).maxSpeed;
    // The low four bits are compared with the recording modes, so the colour ramp follows the mode
    // read back and not the one set in the parameters.
    const int reportedMode = SnapshotReadback().status & 0x0F;
    const SpeedLook look =
        LookForSpeed(sample.speed, maxSpeed, reportedMode == RecModeUp || reportedMode == RecModeDown);
    depth.SetTextColor(kYellow);
    speed.SetTextColor(look.colour);
    // Blinking is started or stopped only on a change, so repeated calls do not restart it.
    if (look.blink && !speed.IsBlinking()) {
        speed.StartBlink(kBlinkEvery500Ms);
    } else if (!look.blink && speed.IsBlinking()) {
        speed.StopBlink();
    }
    double shown = sample.depth;
    if (!theApp.session.depthReferenceRaw) {
        // A sondeLength of 250 takes 2.5 off the depth, the same amount that CPSetDepthDlg adds to
        // an entered depth.
        shown -= SnapshotSondes().sondeLength / 100.0;
    }
    depth.SetValue(shown, kFormat);
    speed.SetValue(sample.speed, kFormat);
}

} // namespace

void ShowDepthAndSpeed(CGraphicCounterCtrl& depth, CGraphicCounterCtrl& speed, bool replay)
{
    const SampleBlock sample = SnapshotSample();
    if (theApp.link.linkState >= 16) {
        ShowLive(depth, speed, sample);
        return;
    }
    if (speed.IsBlinking()) {
        speed.StopBlink();
    }
    if (replay) {
        depth.SetTextColor(kReplayColour);
        speed.SetTextColor(kReplayColour);
        depth.SetValue(sample.depth, kFormat);
        if (sample.speed == 0.0) {
            speed.SetText("");
        } else {
            speed.SetValue(sample.speed, kFormat);
        }
        return;
    }
    depth.SetText("");
    speed.SetText("");
}
