// CUSB: the receive thread, which reads the logger's bytes, cuts them into
// frames and hands them to the decoders until the program ends or the link is
// lost.
#include "link/USB.h"

#include <thread>

#include "app/ZEV.h"
#include "link/DataWaitIndicator.h"
#include "link/FrameAssembler.h"
#include "link/FrameDispatcher.h"
#include "link/LinkGlobals.h"
#include "link/LinkWindow.h"
#include "platform/DebugOutput.h"
#include "stream/AcquisitionDisplay.h"
#include "stream/RecordDecoder.h"

namespace {

// Stands in for the decoders when none are given: frames are still counted.
class IgnoringDecoder : public RecordDecoder
{
public:
    bool DecodeStatusFrame(std::span<const std::uint8_t>) override { return false; }
    bool DecodeDepthFrame(std::span<const std::uint8_t>) override { return false; }
    bool DecodeSpectrumFrame(std::span<const std::uint8_t>) override { return false; }
};

// How often a lost link looks whether the monitor that started this receiver
// has finished its last steps.
constexpr std::chrono::milliseconds kPreviousMonitorPoll{20};

} // namespace

void CUSB::ReceiveThread()
{
    if (theApp.link.exitRequested) {
        return;
    }
    theApp.link.receiverRunning = true;
    bool expected = false;
    if (!theApp.link.receiveLoopActive.compare_exchange_strong(expected, true)) {
        return;
    }
    theApp.link.hardwareDetected = true;

    SetTimeouts(1500, 100);
    if (SetLatencyTimer(1) == 0) {
        ReplaceDeviceIdentity(DeviceIdentity{GetDescription(), GetSerialNumber()});
    }
    if (!g_linkChecks.initialCommandsSent) {
        SendCmd1();
        // A second writer on the same queue: it finds the command already
        // written, or writes it in the first writer's place.
        StartWriter(WriterPriority::Normal);
        std::this_thread::sleep_for(timings.afterCommand1);
        g_linkChecks.initialCommandsSent = true;
    }
    g_linkChecks.failedChecks = 0;

    IgnoringDecoder ignoring;
    FrameDispatcher dispatcher(decoder != nullptr ? *decoder : ignoring, statusBar);
    FrameAssembler assembler(dispatcher);
    DataWaitIndicator dataWait(statusBar);
    std::vector<std::uint8_t>& raw = theApp.buffers.rxBuffer;

    while (!theApp.link.exitRequested) {
        std::uint32_t waiting = 0;
        if (const int status = GetQueueStatus(&waiting); status != 0) {
            OnLinkLost(status);
            return;
        }
        SetTimeouts(300, 100);
        std::uint32_t got = 0;
        if (const int status = Read(raw.data(), kReadSize, &got); status != 0) {
            ReportError(status, kPlaceFailedRead);
            continue;
        }
        // Never trust the driver beyond what was asked.
        got = std::min(got, kReadSize);
        switch (dataWait.OnRead(got, kReadSize, GetStatusText())) {
        case DataWaitIndicator::Action::Skip:
            continue;
        case DataWaitIndicator::Action::WaitIdle:
            std::this_thread::sleep_for(timings.dataWaitPause);
            continue;
        case DataWaitIndicator::Action::Process:
            break;
        }
        assembler.Feed(std::span<const std::uint8_t>(raw.data(), got));
    }
    theApp.link.receiveLoopActive = false;
    theApp.link.receiverRunning = false;
}

void CUSB::OnLinkLost(int status)
{
    if (theApp.link.sondePowered) {
        Beep(1200, 100);
        Beep(300, 200);
    }
    ReportError(status, kPlaceLinkLost);
    theApp.link.linkConnected = false;
    theApp.link.linkState = LinkStates::OtherFrame;
    {
        const BlocksLock lock;
        theApp.Sample(lock).voltageText.clear();
        theApp.Sample(lock).currentText.clear();
    }
    if (window != nullptr) {
        window->RefreshPowerPanel(PanelRefresh::Frame);
    }
    // This receiver is done before the next monitor exists, so that a quick
    // reconnection finds no receive loop in its way and starts its own.
    theApp.link.receiveLoopActive = false;
    theApp.link.receiverRunning = false;
    // The monitor that started this receiver may still be finishing its check
    // (its last texts go to the GUI thread, which may be busy). A new monitor
    // started meanwhile would find it and end at once, and nobody would look
    // for the logger any more: wait for it, however long, unless the program
    // ends.
    while (theApp.link.monitorRunning) {
        if (theApp.link.exitRequested) {
            return;
        }
        std::this_thread::sleep_for(kPreviousMonitorPoll);
    }
    if (!theApp.link.exitRequested) {
        StartMonitor();
    }
}
