#pragma once
#include <cstdint>
#include <functional>
#include <span>

#include "link/CommandQueue.h"
#include "stream/CommandSender.h"

// The link to the logger box, command side: builds the seven commands from
// the shared blocks, keeps the last of each kind in theApp and queues them for
// the one writer.
class CUSB : public CommandSender
{
public:
    // Writes bytes to the device; the driver's status, 0 when written.
    using DeviceWrite = std::function<int(std::span<const std::uint8_t>)>;
    // Reports a driver status at a place code to the error log.
    using ErrorReport = std::function<void(int place, int status)>;

    static constexpr int kPlaceCommandWrite = 5570;

    CUSB();

    void SendCmd0();
    void SendCmd1() override;
    void SendCmd2();
    void SendCmd3();
    void SendCmd8();
    void SendCmd9() override;
    void SendCmd10();
    bool CommandPending() const override;

    // The writer's work: writes every queued command in order, then marks a
    // command sent. A thread drives it with the device's write function.
    // Without a loaded driver the queued commands are dropped.
    void WritePendingCommands(const DeviceWrite& write);

    CommandQueue& Queue() { return queue_; }

    // Seams for what other parts of the program provide.
    ErrorReport reportError;
    // Called after a writer pass has written its commands (the probe-control
    // bar refreshes its command state).
    std::function<void()> onCommandsWritten;

private:
    void Enqueue(std::span<const std::uint8_t> command);

    CommandQueue queue_;
};
