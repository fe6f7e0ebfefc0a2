#include "link/USB.h"

#include <mutex>

#include "app/ZEV.h"
#include "link/LinkWindow.h"
#include "link/LoggerCommands.h"
#include "settings/SettingsGlobals.h"
#include "stream/AcquisitionDisplay.h"
#include "stream/Checksums.h"

void CUSB::Enqueue(std::span<const std::uint8_t> command)
{
    // The buffers are built by our own code; a bad sum here would mean a
    // damaged buffer, and the logger must never get one.
    if (!CheckCommandChecksum(command))
        return;
    if (queue_.Push(command))
        StartWriter(WriterPriority::Highest);
}

void CUSB::SendCmd0()
{
    std::lock_guard lock(theApp.blocksMutex);
    theApp.pCmd0Buffer = BuildCmd0(*theApp.pParams);
    Enqueue(theApp.pCmd0Buffer);
}

void CUSB::SendCmd1()
{
    std::lock_guard lock(theApp.blocksMutex);
    UpdateEncoderScale(*theApp.pParams);
    theApp.pCmd1Buffer = BuildCmd1(*theApp.pParams, *theApp.pSondes, g_maxCountsPerCm);
    Enqueue(theApp.pCmd1Buffer);
}

void CUSB::SendCmd2()
{
    std::lock_guard lock(theApp.blocksMutex);
    theApp.pCmd2Buffer = BuildCmd2(*theApp.pParams);
    Enqueue(theApp.pCmd2Buffer);
}

void CUSB::SendCmd3()
{
    std::lock_guard lock(theApp.blocksMutex);
    theApp.pCmd3Buffer = BuildCmd3(*theApp.pParams);
    Enqueue(theApp.pCmd3Buffer);
}

void CUSB::SendCmd8()
{
    std::lock_guard lock(theApp.blocksMutex);
    const std::uint8_t eht = g_autoTempOn ? theApp.pParams->ehtValue : g_manualEhtComp.load();
    theApp.pCmd8Buffer = BuildCmd8(*theApp.pParams, *theApp.pSondes, eht, g_maxCountsPerCm);
    Enqueue(theApp.pCmd8Buffer);
}

void CUSB::SendCmd9()
{
    std::lock_guard lock(theApp.blocksMutex);
    theApp.pCmd9Buffer = BuildCmd9(theApp.pParams->ehtValue);
    Enqueue(theApp.pCmd9Buffer);
}

void CUSB::SendCmd10()
{
    std::lock_guard lock(theApp.blocksMutex);
    theApp.pCmd10Buffer = BuildCmd10(*theApp.pParams);
    Enqueue(theApp.pCmd10Buffer);
}

bool CUSB::CommandPending() const
{
    return !queue_.Empty();
}

void CUSB::WritePendingCommands(const DeviceWrite& write)
{
    if (!theApp.usbAvailable) {
        queue_.Clear();
        return;
    }
    if (theApp.exitRequested) {
        theApp.writeBusy = false;
        return;
    }
    theApp.writeBusy = true;
    int status = 0;
    std::size_t failed = 0;
    const std::size_t written = queue_.WriteAll(
        [&](std::span<const std::uint8_t> command) {
            status = write(command);
            // Raised before the command leaves the queue, so whoever sees the
            // queue empty also sees the flag.
            theApp.commandSent = true;
            return status == 0;
        },
        [&](std::span<const std::uint8_t>) {
            ++failed;
            if (reportError)
                reportError(kPlaceCommandWrite, status);
            else
                ReportError(status, kPlaceCommandWrite);
        });
    if (written + failed > 0) {
        if (onCommandsWritten)
            onCommandsWritten();
        else if (window != nullptr)
            window->RefreshPowerPanel(PanelRefresh::Command);
    }
    theApp.writeBusy = false;
}
