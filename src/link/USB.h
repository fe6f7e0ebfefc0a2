#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <span>
#include <string>

#include "link/CommandQueue.h"
#include "link/D2xxLibrary.h"
#include "stream/CommandSender.h"

class LinkStatusBar;
class LinkWindow;
class RecordDecoder;

// Pauses of the link. The program keeps the defaults; tests may shorten the
// monitor's period so that many checks pass quickly.
struct LinkTimings
{
    std::chrono::milliseconds monitorPeriod{250};
    std::chrono::milliseconds afterCommand0{500};
    std::chrono::milliseconds afterCommand1{300};
    std::chrono::milliseconds dataWaitPause{20};
};

// The link to the logger box: loads the USB chip's driver library, watches for
// the logger, receives its frames and writes the commands. The commands are
// built from the shared blocks, the last of each kind kept in theApp, and
// queued for the writer threads.
class CUSB : public CommandSender
{
public:
    // Writes bytes to the device; the driver's status, 0 when written.
    using DeviceWrite = std::function<int(std::span<const std::uint8_t>)>;
    // Reports a driver status at a place code to the error log.
    using ErrorReport = std::function<void(int place, int status)>;

    static constexpr int kPlaceCommandWrite = 5570;
    static constexpr int kPlaceShortRead = 1050;
    static constexpr int kPlaceFailedRead = 1052;
    static constexpr int kPlaceLinkLost = 5550;

    // What a wrapper gives while no driver is loaded ("device not opened").
    static constexpr int kNoDriverStatus = 3;
    // What a command gets when the driver stops taking its bytes ("IO Error").
    static constexpr int kUnfinishedWriteStatus = 4;

    static constexpr std::uint16_t kVendorId = 0x0403;
    static constexpr std::uint16_t kProductId = 0xED30;
    static constexpr std::uint16_t kProductIdAlt = 0x6001;

    // Bytes asked of each read of the receive loop.
    static constexpr std::uint32_t kReadSize = 24;

    CUSB();
    virtual ~CUSB();
    CUSB(const CUSB&) = delete;
    CUSB& operator=(const CUSB&) = delete;

    // Loads the driver and starts the device monitor; false without a driver.
    bool Init();
    bool LoadDriver();

    // Thin wrappers: the driver's status, 0 on success.
    int Open(int deviceIndex);
    int Close();
    int Read(void* buffer, std::uint32_t count, std::uint32_t* got);
    int Write(const void* buffer, std::uint32_t count, std::uint32_t* written);
    int ResetDevice();
    int Purge(std::uint32_t mask);
    int SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs);
    int GetQueueStatus(std::uint32_t* waiting);
    int EE_Read(d2xx::FT_PROGRAM_DATA* data);
    int SetLatencyTimer(std::uint8_t ms);
    // Writes one whole command, going on where the driver stopped; the
    // driver's status, 0 when every byte was written.
    int WriteCommand(std::span<const std::uint8_t> command);

    // One device check, run by the monitor.
    void CheckLink();
    // Opens device 0 and tells from its EEPROM whether it is our logger.
    int OpenFirstDevice();

    // Thread bodies.
    void MonitorThread();
    void ReceiveThread();
    void WriteThread();

    // Starts the device monitor thread (normal priority) into theApp.
    void StartMonitor();

    void ShowStatus();
    void ShowStatusNumber(int number, int part);
    std::string GetStatusText() const;
    std::string GetSerialNumber() const;
    std::string GetDescription() const;
    void ReportError(int status, int place);
    // The error log's text for a driver status; empty for codes it does not know.
    static std::string ErrorText(int status);
    // The box shown when the logger stays away: the depth with two decimals
    // and a decimal point whatever the process locale, " --- " when unknown.
    static std::string IoErrorText(double depth);

    // Builds the command of this code from the shared blocks, keeps it in
    // theApp and queues it for the writer. A code the logger does not know is
    // an error (see UnknownLoggerCommand).
    void Send(std::uint8_t code);
    // The senders the rest of the program names, one per command.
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
    const D2xxLibrary& Driver() const { return driver_; }

    // Seams for what other parts of the program provide. Set before Init.
    ErrorReport reportError;
    // Called after a writer pass has written its commands (the probe-control
    // bar refreshes its command state).
    std::function<void()> onCommandsWritten;
    // The decoders the receive thread hands its frames to (none: counted only).
    RecordDecoder* decoder = nullptr;
    LinkStatusBar* statusBar = nullptr;
    LinkWindow* window = nullptr;
    LinkTimings timings;

private:
    enum class WriterPriority
    {
        Normal,
        Highest
    };
    void Enqueue(std::span<const std::uint8_t> command);
    void StartWriter(WriterPriority priority);
    void SetStatusText(const std::string& text);
    void DiscardWaitingBytes();
    void OnLinkLost(int status);
    void ShowIoError();

    CommandQueue queue_;
    D2xxLibrary driver_;
    // Calls on the device share it; opening and closing it wait until no
    // other thread is inside a call with the handle, since the driver frees
    // what a closed handle points to.
    mutable std::shared_mutex handleMutex_;
    std::atomic<d2xx::FT_HANDLE> handle_{nullptr};

    mutable std::mutex textMutex_;
    std::string statusText_;
    std::string description_;
    std::string serialNumber_;
};
