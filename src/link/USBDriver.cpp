// CUSB: loading the driver, the thin wrappers around its calls, the link's
// texts and its error reports.
#include "link/USB.h"

#include <cstdio>
#include <mutex>
#include <shared_mutex>

#include "app/ZEV.h"
#include "link/LinkGlobals.h"
#include "link/LinkStatusBar.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/WorkerThread.h"
#include "settings/Preferences.h"

using namespace d2xx;

namespace {
constexpr const char* kDefaultDescription = "MARVOLENTIS Logger";
// Stands until OpenFirstDevice reads the serial number from the device's EEPROM; Init puts it back
// before looking for a driver.
constexpr const char* kDefaultSerial = "KQ-00000000";
} // namespace

CUSB::CUSB() : queue_(&theApp.link.txLength), description_(kDefaultDescription), serialNumber_(kDefaultSerial)
{
}

CUSB::~CUSB() = default;

// Puts flags and texts back to their start values, loads the driver and leaves the search for the
// logger to the monitor thread. True therefore means that a driver is loaded, not that a logger
// was found.
bool CUSB::Init()
{
    // Once per link: a second monitor beside a running receiver would close
    // the handle it reads from.
    if (driver_.Loaded()) {
        return true;
    }
    g_linkChecks.deviceFound = false;
    theApp.link.linkConnected = false;
    {
        // The block ends before SetStatusText is called, which takes the same non-recursive mutex
        // and would otherwise deadlock.
        std::lock_guard lock(textMutex_);
        description_ = kDefaultDescription;
        serialNumber_ = kDefaultSerial;
    }
    if (!LoadDriver()) {
        SetStatusText("USB not installed.");
        ShowStatus();
        theApp.link.usbAvailable = false;
        return false;
    }
    SetStatusText("Checking USB status.");
    ShowStatus();
    // Before the monitor starts: its first connection queues command 0x00,
    // and a writer that found no driver would drop it.
    theApp.link.usbAvailable = true;
    StartMonitor();
    return true;
}

// Tells the operator which kind of failure it was, naming the missing function where there is one;
// Init then only has to handle false.
bool CUSB::LoadDriver()
{
    switch (driver_.Load(ProgramFolder())) {
    case D2xxLibrary::LoadResult::NoLibrary:
        AfxMessageBox("USB driver not installed.");
        return false;
    case D2xxLibrary::LoadResult::MissingEntryPoint:
        AfxMessageBox(MissingEntryPointMessage(driver_.MissingName()));
        return false;
    case D2xxLibrary::LoadResult::Loaded:
        break;
    }
    // Without it a library opens only the chip's default product ids.
    if (driver_.Api().setVidPid != nullptr) {
        driver_.Api().setVidPid(kVendorId, kProductId);
    }
    return true;
}

// Called by Init for the first search and by OnLinkLost, on the receive thread, for each later
// one. MonitorThread ends at once if another monitor still runs, which is why OnLinkLost waits
// before calling this.
void CUSB::StartMonitor()
{
    theApp.threads.pMonitorThread = WorkerThread::Start("usb-monitor", [this] { MonitorThread(); });
}

// Does not close a handle that is already open, only overwrites it: MonitorThread calls Close
// before each check for that reason.
int CUSB::Open(int deviceIndex)
{
    if (!driver_.Loaded()) {
        return kNoDriverStatus;
    }
    std::unique_lock lock(handleMutex_);
    FT_HANDLE handle = nullptr;
    const FT_STATUS status = driver_.Api().open(deviceIndex, &handle);
    // Null after a failed open, so that a following Close has nothing to release.
    handle_ = status == FT_OK ? handle : nullptr;
    return static_cast<int>(status);
}

// The exclusive lock waits for calls still running on the handle, so closing can take as long as a
// Read takes to time out.
int CUSB::Close()
{
    std::unique_lock lock(handleMutex_);
    // Taking the handle out and clearing it in one step makes a second Close return 0 without
    // reaching the driver.
    const FT_HANDLE handle = handle_.exchange(nullptr);
    if (!driver_.Loaded() || handle == nullptr) {
        return 0;
    }
    return static_cast<int>(driver_.Api().close(handle));
}

// The shared lock lets a Read and a Write run side by side and keeps out only Open and Close.
// Without a driver, got is not written, so callers set it to 0 first.
int CUSB::Read(void* buffer, std::uint32_t count, std::uint32_t* got)
{
    if (!driver_.Loaded()) {
        return kNoDriverStatus;
    }
    std::shared_lock lock(handleMutex_);
    return static_cast<int>(driver_.Api().read(handle_, buffer, count, got));
}

// A status of 0 does not mean that all bytes went out: written may be less than count, and
// WriteCommand sends the rest.
int CUSB::Write(const void* buffer, std::uint32_t count, std::uint32_t* written)
{
    if (!driver_.Loaded()) {
        return kNoDriverStatus;
    }
    std::shared_lock lock(handleMutex_);
    // The driver's prototype takes a writable pointer but only reads it.
    return static_cast<int>(driver_.Api().write(handle_, const_cast<void*>(buffer), count, written));
}

int CUSB::ResetDevice()
{
    if (!driver_.Loaded()) {
        return kNoDriverStatus;
    }
    std::shared_lock lock(handleMutex_);
    return static_cast<int>(driver_.Api().resetDevice(handle_));
}

int CUSB::Purge(std::uint32_t mask)
{
    if (!driver_.Loaded()) {
        return kNoDriverStatus;
    }
    std::shared_lock lock(handleMutex_);
    return static_cast<int>(driver_.Api().purge(handle_, mask));
}

// The last call counts: CheckLink ends with 3 and 3 ms, and the receive loop sets 300 and 100 ms
// before each read.
int CUSB::SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs)
{
    if (!driver_.Loaded()) {
        return kNoDriverStatus;
    }
    std::shared_lock lock(handleMutex_);
    return static_cast<int>(driver_.Api().setTimeouts(handle_, readMs, writeMs));
}

// The receive loop takes any status other than 0 from here as the loss of the link, whereas a
// failed Read is only logged and tried again.
int CUSB::GetQueueStatus(std::uint32_t* waiting)
{
    if (!driver_.Loaded()) {
        return kNoDriverStatus;
    }
    std::shared_lock lock(handleMutex_);
    return static_cast<int>(driver_.Api().getQueueStatus(handle_, waiting));
}

int CUSB::EE_Read(FT_PROGRAM_DATA* data)
{
    if (!driver_.Loaded()) {
        return kNoDriverStatus;
    }
    std::shared_lock lock(handleMutex_);
    return static_cast<int>(driver_.Api().eeRead(handle_, data));
}

int CUSB::SetLatencyTimer(std::uint8_t ms)
{
    if (!driver_.Loaded()) {
        return kNoDriverStatus;
    }
    std::shared_lock lock(handleMutex_);
    return static_cast<int>(driver_.Api().setLatencyTimer(handle_, ms));
}

// Only stores the text; ShowStatus brings it to the status bar.
void CUSB::SetStatusText(const std::string& text)
{
    std::lock_guard lock(textMutex_);
    statusText_ = text;
}

// Returns a copy made under the lock, since the monitor may replace the text while the receive
// thread asks for it.
std::string CUSB::GetStatusText() const
{
    std::lock_guard lock(textMutex_);
    return statusText_;
}

// Silent once the exit is requested, so that a link thread still running does not write to a
// window being shut down.
void CUSB::ShowStatus()
{
    if (statusBar != nullptr && !theApp.link.exitRequested) {
        statusBar->SetPaneText(1, GetStatusText());
    }
}

void CUSB::ShowStatusNumber(int number, int part)
{
    if (statusBar == nullptr || theApp.link.exitRequested) {
        return;
    }
    char text[48];
    // Part 2 gets a sentence, other parts the bare number: (24, 2) shows "Packet size 24 Bytes",
    // (0, 3) shows "0".
    if (part == 2) {
        std::snprintf(text, sizeof text, "Packet size %d Bytes", number);
    } else {
        std::snprintf(text, sizeof text, "%d", number);
    }
    statusBar->SetPaneText(part, text);
}

std::string CUSB::GetSerialNumber() const
{
    std::lock_guard lock(textMutex_);
    return serialNumber_;
}

std::string CUSB::GetDescription() const
{
    std::lock_guard lock(textMutex_);
    return description_;
}

// Codes 3 and 4 also come from this class, as kNoDriverStatus and kUnfinishedWriteStatus, so their
// texts must fit both origins.
std::string CUSB::ErrorText(int status)
{
    switch (status) {
    case 1:
        return "Invalid handle";
    case 2:
        return "Device not found:";
    case 3:
        return "Device not opened";
    case 4:
        return "IO Error";
    case 5:
        return "Insufficient ressources";
    case 6:
        return "invalid parameter send";
    case 8:
        return "New Time mode";
    case 20:
        return "CheckHeaderUSBTrame recept";
    default:
        return {};
    }
}

// Takes status before place, the reverse of the ErrorReport callback. Status 4 at place 5550 logs
// "IO Error" with the value "err5550"; an unknown status is still logged, with an empty text.
void CUSB::ReportError(int status, int place)
{
    if (status == 0) {
        return;
    }
    char value[24];
    std::snprintf(value, sizeof value, "err%d", place);
    CPreferences::WriteErrorLog(ErrorText(status), value);
}
