// CUSB: the device monitor, which looks for the logger until it finds it and
// then hands the link to the receive thread.
#include "link/USB.h"

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "app/ZEV.h"
#include "link/FrameDispatcher.h"
#include "link/LinkGlobals.h"
#include "link/LinkStatusBar.h"
#include "link/LinkWindow.h"
#include "platform/DebugOutput.h"
#include "platform/GuiCallQueue.h"
#include "platform/MessageBox.h"
#include "platform/WorkerThread.h"
#include "settings/NumberText.h"
#include "stream/AcquisitionDisplay.h"

using namespace d2xx;

void CUSB::MonitorThread()
{
    bool expected = false;
    if (!theApp.link.monitorRunning.compare_exchange_strong(expected, true)) {
        return;
    }
    for (;;) {
        if (theApp.link.exitRequested) {
            theApp.link.monitorRunning = false;
            return;
        }
        theApp.link.linkState = 2;
        // The previous connection's handle: the device is opened afresh.
        Close();
        CheckLink();
        ShowStatus();
        theApp.link.linkState = 1;

        if (g_linkChecks.deviceFound) {
            theApp.link.monitorRunning = false;
            return;
        }
        if (!theApp.link.exitRequested) {
            if (statusBar != nullptr) {
                statusBar->SetPaneText(2, "Not hardware detected.");
            }
            if (window != nullptr) {
                window->ResetStatusTick();
            }
            theApp.link.hardwareDetected = false;
            if (window != nullptr) {
                window->RefreshPowerPanel(PanelRefresh::Command);
            }
            if (!g_linkChecks.initialCommandsSent) {
                if (theApp.link.sondePowered && window != nullptr) {
                    window->PressPowerButton();
                }
                g_linkChecks.failedChecks = 0;
            } else if (++g_linkChecks.failedChecks > kMaxFailedChecks) {
                g_linkChecks.initialCommandsSent = false;
                ShowIoError();
            }
        }
        std::this_thread::sleep_for(timings.monitorPeriod);
    }
}

std::string CUSB::IoErrorText(double depth)
{
    std::string depthText = " --- ";
    if (std::isfinite(depth)) {
        depthText = FormatFixed(depth, 2);
    }
    return "I/O USB error.\nApplication stopped at " + depthText + "m.";
}

void CUSB::ShowIoError()
{
    double depth = 0.0;
    {
        const BlocksLock lock;
        depth = theApp.Sample(lock).depth;
    }
    const std::string text = IoErrorText(depth);
    // The box is the GUI thread's: the monitor goes on checking meanwhile, so
    // that the logger is found again while the operator reads it. Without a
    // GUI thread the box cannot wait for anybody and is shown here.
    if (!PostToGuiThread([text] { AfxMessageBox(text, MB_ICONSTOP); })) {
        AfxMessageBox(text, MB_ICONSTOP);
    }
}

void CUSB::CheckLink()
{
    g_linkChecks.deviceFound = false;
    int dots = g_linkChecks.checkDots;
    if (dots > 9) {
        dots = 1;
    }
    if (dots >= 1) {
        SetStatusText(CheckingText(dots));
    }
    g_linkChecks.checkDots = dots + 1;

    OpenFirstDevice();

    if (g_linkChecks.deviceFound) {
        ResetDevice();
        SetTimeouts(3000, 3000);
        DiscardWaitingBytes();
        Purge(FT_PURGE_RX);
        if (theApp.link.sondePowered) {
            Beep(300, 100);
            Beep(1200, 200);
        }
        if (!g_linkChecks.initialCommandsSent) {
            SendCmd0();
            // Once more from this thread, in case the writer has not run yet;
            // the queue writes each command only once either way.
            WritePendingCommands(
                [this](std::span<const std::uint8_t> command) { return WriteCommand(command); });
            theApp.link.commandSent = true;
            std::this_thread::sleep_for(timings.afterCommand0);
        }
        SetStatusText("USB link connected");
        theApp.link.linkConnected = true;
    }
    SetTimeouts(3, 3);
    SetLatencyTimer(2);
    if (!g_linkChecks.deviceFound) {
        return;
    }
    // The count starts before the receiver does, so that no frame it counts
    // can be lost to the reset; the receiver's settings come after the ones
    // above and always win.
    theApp.link.frameCount = 0;
    ShowStatusNumber(0, 3);
    theApp.threads.pReceiveThread = WorkerThread::Start(
        "usb-receive", [this] { ReceiveThread(); }, WorkerThread::Priority::TimeCritical);
}

void CUSB::DiscardWaitingBytes()
{
    std::uint32_t waiting = 0;
    if (GetQueueStatus(&waiting) != 0) {
        return;
    }
    std::vector<std::uint8_t> scratch(4096);
    while (waiting > 0) {
        const auto ask = static_cast<std::uint32_t>(std::min<std::size_t>(waiting, scratch.size()));
        std::uint32_t got = 0;
        if (Read(scratch.data(), ask, &got) != 0 || got == 0) {
            return;
        }
        waiting -= std::min(waiting, got);
    }
}

int CUSB::OpenFirstDevice()
{
    int status = Open(0);
    if (status != 0) {
        return status;
    }
    EepromProgramData data;
    status = EE_Read(&data.head);
    if (status != 0) {
        return status;
    }
    const bool ours = data.head.VendorId == kVendorId &&
                      (data.head.ProductId == kProductId || data.head.ProductId == kProductIdAlt);
    if (!ours) {
        g_linkChecks.deviceFound = false;
        SetStatusText("USB unknown");
        return 2;
    }
    g_linkChecks.deviceFound = true;
    std::lock_guard lock(textMutex_);
    serialNumber_.assign(data.serialNumber, strnlen(data.serialNumber, sizeof data.serialNumber));
    return 0;
}
