/*
 * Carries commands from the settings to the device in two stages. Send builds a command under the
 * blocks lock and queues it; WritePendingCommands later empties the queue through the write
 * function it is given. The two meet only in queue_ and the flags in theApp.link.
 */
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
    if (!CheckCommandChecksum(command)) {
        return;
    }
    // The writer is started only when the queue accepted the command.
    if (queue_.Push(command)) {
        StartWriter(WriterPriority::Highest);
    }
}

void CUSB::Send(std::uint8_t code)
{
    const LoggerCommand* command = FindLoggerCommand(code);
    if (command == nullptr) {
        UnknownLoggerCommand(code);
        return;
    }
    // Held to the end, past Enqueue, because the command is built in and queued from a shared
    // buffer that another sender of the same code would overwrite.
    const BlocksLock lock;
    if (command->prepare != nullptr) {
        // Runs before build, which takes the derived values from the same parameters.
        command->prepare(theApp.Params(lock));
    }
    const CommandInputs inputs{theApp.Params(lock), theApp.Sondes(lock), g_settings.autoTempOn != 0,
                               g_settings.manualEhtComp.load(), theApp.link.maxCountsPerCm.load()};
    const std::span<std::uint8_t> kept = command->lastBuilt(lock);
    command->build(inputs, kept);
    Enqueue(kept);
}

void CUSB::SendCmd0()
{
    Send(0x00);
}

void CUSB::SendCmd1()
{
    Send(0x01);
}

void CUSB::SendCmd2()
{
    Send(0x02);
}

void CUSB::SendCmd3()
{
    Send(0x03);
}

void CUSB::SendCmd8()
{
    Send(0x08);
}

void CUSB::SendCmd9()
{
    Send(0x09);
}

void CUSB::SendCmd10()
{
    Send(0x0A);
}

bool CUSB::CommandPending() const
{
    return !queue_.Empty();
}

void CUSB::WritePendingCommands(const DeviceWrite& write)
{
    // Without a device the waiting commands are dropped, so they do not go out after a later
    // connection; on exit they are left in the queue.
    if (!theApp.link.usbAvailable) {
        queue_.Clear();
        return;
    }
    if (theApp.link.exitRequested) {
        theApp.link.writeBusy = false;
        return;
    }
    theApp.link.writeBusy = true;
    // Shared by both callbacks: the write stores its result here and the failure callback reports
    // it.
    int status = 0;
    std::size_t failed = 0;
    const std::size_t written = queue_.WriteAll(
        [&](std::span<const std::uint8_t> command) {
            status = write(command);
            // Raised before the command leaves the queue, so whoever sees the
            // queue empty also sees the flag.
            theApp.link.commandSent = true;
            return status == 0;
        },
        [&](std::span<const std::uint8_t>) {
            ++failed;
            if (reportError) {
                reportError(kPlaceCommandWrite, status);
            } else {
                ReportError(status, kPlaceCommandWrite);
            }
        });
    // One notification covers the whole batch, and failed writes count too. A set
    // onCommandsWritten takes the place of the window refresh.
    if (written + failed > 0) {
        if (onCommandsWritten) {
            onCommandsWritten();
        } else if (window != nullptr) {
            window->RefreshPowerPanel(PanelRefresh::Command);
        }
    }
    theApp.link.writeBusy = false;
}
