// CUSB: the writer threads, which take the queued commands to the logger.
#include "link/USB.h"

#include "app/ZEV.h"
#include "platform/WorkerThread.h"

void CUSB::WriteThread()
{
    WritePendingCommands([this](std::span<const std::uint8_t> command) {
        std::uint32_t written = 0;
        return Write(command.data(), static_cast<std::uint32_t>(command.size()), &written);
    });
}

void CUSB::StartWriter(WriterPriority priority)
{
    if (!driver_.Loaded()) {
        // No driver to write with: what a writer would find and do. With the
        // link marked available (tests driving the writer by hand) the
        // commands wait for that writer.
        if (!theApp.usbAvailable)
            queue_.Clear();
        return;
    }
    theApp.hWorkerThread = WorkerThread::Start(
        "usb-writer", [this] { WriteThread(); },
        priority == WriterPriority::Highest ? WorkerThread::Priority::Highest
                                            : WorkerThread::Priority::Normal);
}
