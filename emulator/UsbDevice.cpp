/*
 * Emulates one D2XX USB device with a logger behind it, entirely in memory. A handle from Open or
 * OpenEx is tested by Check in the calls that follow, writes go straight into the logger, and
 * reads drain the bytes it has queued. The logger does not run by itself: Catch brings it up to
 * the emulator clock, so code that looks at its queue or changes plug, handle or clock state
 * catches up first. One non-recursive mutex guards the state, so helpers such as OpenLocked and
 * Check expect it held and must not call the locking methods. State changes signal the condition
 * variable Read sleeps on.
 */
#include "UsbDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Indexed by the value of UsbDevice::Call, so the order must match the enum. The assertion below
// catches a missing or extra name, but not two swapped ones.
const char* const callNames[] = {
    "FT_Write",
    "FT_Read",
    "FT_Open",
    "FT_OpenEx",
    "FT_ListDevices",
    "FT_Close",
    "FT_ResetDevice",
    "FT_Purge",
    "FT_SetTimeouts",
    "FT_GetQueueStatus",
    "FT_SetBreakOn",
    "FT_SetBreakOff",
    "FT_GetStatus",
    "FT_SetEventNotification",
    "FT_EE_Read",
    "FT_EE_Program",
    "FT_EE_UARead",
    "FT_EE_UAWrite",
    "FT_EE_UASize",
    "FT_GetLatencyTimer",
    "FT_SetLatencyTimer",
    "FT_SetVIDPID",
};
static_assert(sizeof(callNames) / sizeof(callNames[0]) == static_cast<std::size_t>(UsbDevice::Call::Count));

// Handles are numbers, never pointers to our memory, so that a stale handle
// from the host can only be refused, never followed.
constexpr std::uintptr_t firstHandle = 0x4C470000;

// Here size is the whole buffer including the terminator, so longer text is cut: with size 16, a
// text of 20 characters arrives as 15 plus the zero. A null destination is skipped, which lets
// EE_Read callers leave out texts they do not want.
void CopyText(char* destination, std::size_t size, const std::string& text)
{
    if (destination == nullptr || size == 0) {
        return;
    }
    const std::size_t length = std::min(text.size(), size - 1);
    std::memcpy(destination, text.data(), length);
    destination[length] = '\0';
}

// Reads at most size - 1 characters, so a source without a terminator is still bounded and the
// result fits again when CopyText writes it with the same size. The size must be at least 1,
// because size - 1 would wrap around for 0.
std::string ReadText(const char* source, std::size_t size)
{
    if (source == nullptr) {
        return {};
    }
    return std::string(source, strnlen(source, size - 1));
}

} // namespace

// Call::Count is the number of names, not a call, and must not be passed here.
const char* UsbDevice::CallName(Call call)
{
    return callNames[static_cast<std::size_t>(call)];
}

// The first caller builds the device; C++ makes other threads arriving meanwhile wait until
// construction is finished.
UsbDevice& UsbDevice::Instance()
{
    // Never destroyed: host threads may still sit in FT_Read while the process
    // exits.
    static UsbDevice* device = new UsbDevice();
    return *device;
}

// The settings are read once, here; a later Reset applies the same values again without rereading
// the file. Calling ResetLocked without the lock is fine because no other thread can reach the
// object yet.
UsbDevice::UsbDevice() : settings(ReadEmulatorSettings(EmulatorSettingsPath()))
{
    ResetLocked();
}

// Takes the lock by itself and releases it before returning, so an entry point has to call it
// before or after the device method, not from inside one.
void UsbDevice::Count(Call call)
{
    std::lock_guard<std::mutex> lock(mutex);
    ++calls[static_cast<std::size_t>(call)];
}

// Restores the state of a freshly plugged, unopened device, including ids and texts changed
// through EE_Program. The caller holds the lock. The counter lastHandle is deliberately absent
// from the list: it keeps running, so a handle from before the reset does not match the next one
// opened.
void UsbDevice::ResetLocked()
{
    // The clock goes first, since the logger takes its starting time from it.
    clock.Reset();
    logger.Reset(clock.Now());
    plugged = true;
    open = false;
    handleValue = 0;
    vendorId = 0x0403;
    productId = 0xED30;
    manufacturer = "MARVOLENTIS";
    manufacturerId = "KQ";
    description = "MARVOLENTIS Logger";
    serialNumber = "KQ-00012345";
    userArea.fill(0);
    readTimeoutMs = 300;
    writeTimeoutMs = 300;
    latencyMs = 16;
    setVendorId = 0;
    setProductId = 0;
    calls.fill(0);
    logger.SetWinchSpeedWhilePowered(settings.winchSpeedWhilePowered);
    // A demo run has nobody to steer the winch: it may start moving.
    if (const char* speed = std::getenv("ZEV_EMULATOR_WINCH_SPEED")) {
        char* end = nullptr;
        const double metresPerMinute = std::strtod(speed, &end);
        // When strtod finds no number it leaves end at the start of the text. Infinity and NaN do
        // parse, hence the separate finite test. Trailing text is ignored, so "12abc" counts as
        // 12.
        if (end != speed && std::isfinite(metresPerMinute)) {
            logger.SetWinchSpeed(clock.Now(), metresPerMinute);
        }
    }
}

// Lets the logger live through the time since it was last advanced. IsOpen is passed as it stands
// now, so this has to run before plugged or open changes; otherwise the elapsed time would be
// accounted to the new state.
void UsbDevice::Catch()
{
    logger.AdvanceTo(clock.Now(), IsOpen());
}

// The order of the tests decides the error. A foreign or closed handle is invalid even when
// unplugged; the last handle gives an I/O error while the cable is out; after replugging, open is
// still false, so that same handle becomes invalid and the host must open again.
FT_STATUS UsbDevice::Check(FT_HANDLE handle) const
{
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    if (value == 0 || value != handleValue) {
        return FT_INVALID_HANDLE;
    }
    if (!plugged) {
        return FT_IO_ERROR;
    }
    return open ? FT_OK : FT_INVALID_HANDLE;
}

// Shared end of Open and OpenEx, which have checked the pointer and hold the lock. A second open
// is refused while the first handle lives.
FT_STATUS UsbDevice::OpenLocked(FT_HANDLE* handle)
{
    if (!plugged) {
        return FT_DEVICE_NOT_FOUND;
    }
    if (open) {
        return FT_DEVICE_NOT_OPENED;
    }
    // Catching up while the device still counts as closed, then dropping the queue, makes the new
    // handle start with no bytes from before it was opened.
    Catch();
    logger.DiscardOutput();
    open = true;
    // Each open gets the next number, the first being 0x4C470001, so a handle kept from an earlier
    // open is recognised as stale. The mask makes the numbers repeat only after 65536 opens.
    handleValue = firstHandle + (++lastHandle & 0xFFFF);
    *handle = reinterpret_cast<FT_HANDLE>(handleValue);
    return FT_OK;
}

FT_STATUS UsbDevice::Open(int deviceNumber, FT_HANDLE* handle)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (handle == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    if (deviceNumber != 0) {
        return FT_DEVICE_NOT_FOUND;
    }
    return OpenLocked(handle);
}

FT_STATUS UsbDevice::OpenEx(void* arg, DWORD flags, FT_HANDLE* handle)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (handle == nullptr || arg == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    const char* wanted = static_cast<const char*>(arg);
    if (flags == FT_OPEN_BY_SERIAL_NUMBER) {
        // The wanted text is cut to the chip's field size before comparing, and the match is
        // exact, including case.
        if (ReadText(wanted, FT_EE_SERIAL_NUMBER_SIZE) != serialNumber) {
            return FT_DEVICE_NOT_FOUND;
        }
    } else if (flags == FT_OPEN_BY_DESCRIPTION) {
        if (ReadText(wanted, FT_EE_DESCRIPTION_SIZE) != description) {
            return FT_DEVICE_NOT_FOUND;
        }
    } else {
        return FT_INVALID_PARAMETER;
    }
    return OpenLocked(handle);
}

FT_STATUS UsbDevice::ListDevices(void* arg1, void* arg2, DWORD flags)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (flags == FT_LIST_NUMBER_ONLY) {
        if (arg1 == nullptr) {
            return FT_INVALID_PARAMETER;
        }
        *static_cast<DWORD*>(arg1) = plugged ? 1 : 0;
        return FT_OK;
    }
    // What remains after removing the index flag says which text is wanted; exactly one of the two
    // kinds is accepted.
    const DWORD what = flags & ~FT_LIST_BY_INDEX;
    if ((flags & FT_LIST_BY_INDEX) == 0 || arg2 == nullptr ||
        (what != FT_OPEN_BY_SERIAL_NUMBER && what != FT_OPEN_BY_DESCRIPTION)) {
        return FT_INVALID_PARAMETER;
    }
    // By index: arg1 carries the index as a number, arg2 the text buffer; the
    // first device is index 0, a null arg1.
    const auto index = reinterpret_cast<std::uintptr_t>(arg1);
    if (!plugged || index != 0) {
        return FT_DEVICE_NOT_FOUND;
    }
    if (what == FT_OPEN_BY_SERIAL_NUMBER) {
        CopyText(static_cast<char*>(arg2), FT_EE_SERIAL_NUMBER_SIZE, serialNumber);
    } else {
        CopyText(static_cast<char*>(arg2), FT_EE_DESCRIPTION_SIZE, description);
    }
    return FT_OK;
}

// Compares the handle directly instead of using Check, so a handle whose cable was pulled can
// still be closed. The wake-up at the end makes a Read blocked in another thread return with an
// invalid handle rather than sleep on until its timeout.
FT_STATUS UsbDevice::Close(FT_HANDLE handle)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    if (value == 0 || value != handleValue) {
        return FT_INVALID_HANDLE;
    }
    Catch();
    open = false;
    handleValue = 0;
    logger.DiscardOutput();
    changed.notify_all();
    return FT_OK;
}

FT_STATUS UsbDevice::Write(FT_HANDLE handle, const void* buffer, DWORD count, DWORD* written)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (const FT_STATUS status = Check(handle); status != FT_OK) {
        return status;
    }
    if (written == nullptr || (buffer == nullptr && count > 0)) {
        return FT_INVALID_PARAMETER;
    }
    // One time value serves both calls, so the logger has reached exactly the moment at which the
    // command arrives. Check has just proved the port open, hence the constant true.
    const double now = clock.Now();
    logger.AdvanceTo(now, true);
    logger.ReceiveWrite(now, static_cast<const std::uint8_t*>(buffer), count);
    *written = count;
    // A command may change when the next frame is due, so a waiting reader has to work out its
    // wake time again.
    changed.notify_all();
    return FT_OK;
}

// Sleeps in steps: each round catches the logger up, tests for enough bytes, then waits for the
// next frame, a state change or the deadline, whichever comes first. A timeout is not an error; it
// returns FT_OK with fewer bytes, possibly none. A count of 0 returns at once.
FT_STATUS UsbDevice::Read(FT_HANDLE handle, void* buffer, DWORD count, DWORD* got)
{
    std::unique_lock<std::mutex> lock(mutex);
    if (const FT_STATUS status = Check(handle); status != FT_OK) {
        return status;
    }
    if (got == nullptr || (buffer == nullptr && count > 0)) {
        return FT_INVALID_PARAMETER;
    }
    // Like the driver: wait until all asked bytes are there or the read
    // timeout expires, then return what there is. A timeout of 0 never waits.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(readTimeoutMs);
    while (true) {
        Catch();
        if (logger.Waiting() >= count || std::chrono::steady_clock::now() >= deadline) {
            break;
        }
        // The timeout runs in real time but frames are scheduled in emulator time, so the frame
        // time is converted before the two are compared.
        const auto wake = std::min(deadline, clock.RealTimeOf(logger.NextFrameTime()));
        changed.wait_until(lock, wake);
        // Waiting releases the mutex, so meanwhile the device may have been closed, unplugged or
        // reset. Even a close followed by a new open is noticed, because the new handle has
        // another number.
        if (const FT_STATUS status = Check(handle); status != FT_OK) {
            return status;
        }
    }
    *got = static_cast<DWORD>(logger.Take(static_cast<std::uint8_t*>(buffer), count));
    return FT_OK;
}

FT_STATUS UsbDevice::GetQueueStatus(FT_HANDLE handle, DWORD* waiting)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (const FT_STATUS status = Check(handle); status != FT_OK) {
        return status;
    }
    if (waiting == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    Catch();
    *waiting = static_cast<DWORD>(logger.Waiting());
    return FT_OK;
}

FT_STATUS UsbDevice::GetStatus(FT_HANDLE handle, DWORD* rx, DWORD* tx, DWORD* events)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (const FT_STATUS status = Check(handle); status != FT_OK) {
        return status;
    }
    if (rx == nullptr || tx == nullptr || events == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    Catch();
    *rx = static_cast<DWORD>(logger.Waiting());
    *tx = 0;
    *events = 0;
    return FT_OK;
}

FT_STATUS UsbDevice::Purge(FT_HANDLE handle, ULONG mask)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (const FT_STATUS status = Check(handle); status != FT_OK) {
        return status;
    }
    // Frames due up to now are produced first so that they are thrown away too; otherwise they
    // would turn up in the next read.
    Catch();
    if (mask & FT_PURGE_RX) {
        logger.DiscardOutput();
    }
    return FT_OK;
}

FT_STATUS UsbDevice::ResetDevice(FT_HANDLE handle)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (const FT_STATUS status = Check(handle); status != FT_OK) {
        return status;
    }
    Catch();
    logger.DiscardOutput();
    return FT_OK;
}

// A Read already waiting keeps the deadline it computed on entry; new values apply from the next
// call.
FT_STATUS UsbDevice::SetTimeouts(FT_HANDLE handle, ULONG readMs, ULONG writeMs)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (const FT_STATUS status = Check(handle); status != FT_OK) {
        return status;
    }
    readTimeoutMs = readMs;
    writeTimeoutMs = writeMs;
    return FT_OK;
}

FT_STATUS UsbDevice::SetLatencyTimer(FT_HANDLE handle, UCHAR ms)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (const FT_STATUS status = Check(handle); status != FT_OK) {
        return status;
    }
    if (ms < 1) {
        return FT_INVALID_PARAMETER;
    }
    latencyMs = ms;
    return FT_OK;
}

FT_STATUS UsbDevice::GetLatencyTimer(FT_HANDLE handle, UCHAR* ms)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (const FT_STATUS status = Check(handle); status != FT_OK) {
        return status;
    }
    if (ms == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    *ms = latencyMs;
    return FT_OK;
}

FT_STATUS UsbDevice::Accept(FT_HANDLE handle)
{
    std::lock_guard<std::mutex> lock(mutex);
    return Check(handle);
}

FT_STATUS UsbDevice::EE_Read(FT_HANDLE handle, PFT_PROGRAM_DATA data)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (const FT_STATUS status = Check(handle); status != FT_OK) {
        return status;
    }
    if (data == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    data->VendorId = vendorId;
    data->ProductId = productId;
    CopyText(data->Manufacturer, FT_EE_MANUFACTURER_SIZE, manufacturer);
    CopyText(data->ManufacturerId, FT_EE_MANUFACTURER_ID_SIZE, manufacturerId);
    CopyText(data->Description, FT_EE_DESCRIPTION_SIZE, description);
    CopyText(data->SerialNumber, FT_EE_SERIAL_NUMBER_SIZE, serialNumber);
    return FT_OK;
}

// Ids are replaced unconditionally, while a null text pointer keeps the present text. New serial
// number and description count at once for OpenEx and ListDevices, and last until Reset.
FT_STATUS UsbDevice::EE_Program(FT_HANDLE handle, PFT_PROGRAM_DATA data)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (const FT_STATUS status = Check(handle); status != FT_OK) {
        return status;
    }
    if (data == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    vendorId = data->VendorId;
    productId = data->ProductId;
    if (data->Manufacturer != nullptr) {
        manufacturer = ReadText(data->Manufacturer, FT_EE_MANUFACTURER_SIZE);
    }
    if (data->ManufacturerId != nullptr) {
        manufacturerId = ReadText(data->ManufacturerId, FT_EE_MANUFACTURER_ID_SIZE);
    }
    if (data->Description != nullptr) {
        description = ReadText(data->Description, FT_EE_DESCRIPTION_SIZE);
    }
    if (data->SerialNumber != nullptr) {
        serialNumber = ReadText(data->SerialNumber, FT_EE_SERIAL_NUMBER_SIZE);
    }
    return FT_OK;
}

FT_STATUS UsbDevice::EE_UARead(FT_HANDLE handle, UCHAR* buffer, DWORD size, DWORD* got)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (const FT_STATUS status = Check(handle); status != FT_OK) {
        return status;
    }
    // A request above the 64 bytes of the area is refused whole, not shortened.
    if (buffer == nullptr || got == nullptr || size > userArea.size()) {
        return FT_INVALID_PARAMETER;
    }
    std::copy_n(userArea.begin(), size, buffer);
    *got = size;
    return FT_OK;
}

FT_STATUS UsbDevice::EE_UAWrite(FT_HANDLE handle, const UCHAR* buffer, DWORD size)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (const FT_STATUS status = Check(handle); status != FT_OK) {
        return status;
    }
    if (buffer == nullptr || size > userArea.size()) {
        return FT_INVALID_PARAMETER;
    }
    // Writing starts at the first byte and leaves the rest alone: 10 bytes written keep bytes 10
    // to 63 as they were.
    std::copy_n(buffer, size, userArea.begin());
    return FT_OK;
}

FT_STATUS UsbDevice::EE_UASize(FT_HANDLE handle, DWORD* size)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (const FT_STATUS status = Check(handle); status != FT_OK) {
        return status;
    }
    if (size == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    *size = static_cast<DWORD>(userArea.size());
    return FT_OK;
}

// Needs no handle and only records the pair for GetSetVidPid; the ids that EE_Read reports stay
// unchanged.
FT_STATUS UsbDevice::SetVidPid(DWORD vendor, DWORD product)
{
    std::lock_guard<std::mutex> lock(mutex);
    setVendorId = vendor;
    setProductId = product;
    return FT_OK;
}

void UsbDevice::Reset()
{
    std::lock_guard<std::mutex> lock(mutex);
    ResetLocked();
    changed.notify_all();
}

void UsbDevice::SetPlugged(bool value)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Must come before plugged changes, so that the time up to now is counted under the old cable
    // state.
    Catch();
    if (!value) {
        // The open handle dies with the cable; it stays known so that calls
        // with it report an I/O error until it is closed or replaced.
        open = false;
        logger.DiscardOutput();
    }
    plugged = value;
    changed.notify_all();
}

void UsbDevice::SetUsbIds(std::uint16_t vendor, std::uint16_t product)
{
    std::lock_guard<std::mutex> lock(mutex);
    vendorId = vendor;
    productId = product;
}

void UsbDevice::SetClockRate(double rate)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Time passed so far belongs to the old rate, so it is settled first. The notification then
    // makes a reader drop a wake time computed with that rate.
    Catch();
    clock.SetRate(rate);
    changed.notify_all();
}

void UsbDevice::AdvanceClock(double ms)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Here the clock moves before the logger catches up, so frames falling inside the jump are
    // already queued when a waiting reader wakes.
    clock.Advance(ms);
    Catch();
    changed.notify_all();
}

// A null name adds up the counts of all calls; a name not in the table gives 0.
std::uint32_t UsbDevice::CallCount(const char* name)
{
    std::lock_guard<std::mutex> lock(mutex);
    std::uint32_t total = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (name == nullptr || std::strcmp(name, callNames[i]) == 0) {
            total += calls[i];
        }
    }
    return total;
}

void UsbDevice::GetSetVidPid(std::uint32_t* vendor, std::uint32_t* product)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (vendor != nullptr) {
        *vendor = setVendorId;
    }
    if (product != nullptr) {
        *product = setProductId;
    }
}

namespace {

// The device comes up when the library loads, so that its settings file is
// read then, as the file stands when the program starts.
[[maybe_unused]] const UsbDevice& deviceAtLoad = UsbDevice::Instance();

} // namespace
