// CUSB: the writer threads, which take the queued commands to the logger.
#include "link/USB.h"

#include "app/ZEV.h"
#include "platform/WorkerThread.h"

void CUSB::WriteThread()
{
    WritePendingCommands([this](std::span<const std::uint8_t> command) { return WriteCommand(command); });
}

int CUSB::WriteCommand(std::span<const std::uint8_t> command)
{
    // The driver may return before all bytes are out when its write timeout
    // expires: the rest follows at once, so that the logger never gets the
    // start of one command followed by another. A write that moves nothing
    // fails the command rather than letting it count as sent.
    std::size_t done = 0;
    while (done < command.size()) {
        const std::size_t left = command.size() - done;
        std::uint32_t written = 0;
        if (const int status = Write(command.data() + done, static_cast<std::uint32_t>(left), &written);
            status != 0) {
            return status;
        }
        if (written == 0 || written > left) {
            return kUnfinishedWriteStatus;
        }
        done += written;
    }
    return 0;
}

void CUSB::StartWriter(WriterPriority priority)
{
    if (!driver_.Loaded()) {
        // No driver to write with: what a writer would find and do. With the
        // link marked available (tests driving the writer by hand) the
        // commands wait for that writer.
        if (!theApp.link.usbAvailable) {
            queue_.Clear();
        }
        return;
    }
    theApp.threads.hWorkerThread = WorkerThread::Start(
        "usb-writer", [this] { WriteThread(); },
        priority == WriterPriority::Highest ? WorkerThread::Priority::Highest
                                            : WorkerThread::Priority::Normal);
}
