/*
 * Forwards plain C calls to the one UsbDevice instance that also serves the D2XX entry points, so
 * a test steers the same device the program is using. Plugging, ids, clock and call counts go
 * straight to the device. Settings of the logger go through WithLogger, which hands a callback the
 * LoggerBox and the time, and whose result is the callback's own. Integer switches become booleans
 * here, with any nonzero value meaning on. The command log is read by asking for its count and
 * then fetching entries by index.
 */
#include "EmulatorControl.h"

#include <algorithm>
#include <cstring>

#include "UsbDevice.h"

#define ZEV_EMU_EXPORT extern "C" __attribute__((visibility("default")))

ZEV_EMU_EXPORT void EmuReset(void)
{
    UsbDevice::Instance().Reset();
}

ZEV_EMU_EXPORT void EmuSetPlugged(int plugged)
{
    UsbDevice::Instance().SetPlugged(plugged != 0);
}

ZEV_EMU_EXPORT void EmuSetUsbIds(uint16_t vendorId, uint16_t productId)
{
    UsbDevice::Instance().SetUsbIds(vendorId, productId);
}

ZEV_EMU_EXPORT void EmuSetClockRate(double rate)
{
    UsbDevice::Instance().SetClockRate(rate);
}

ZEV_EMU_EXPORT void EmuAdvanceClock(double milliseconds)
{
    UsbDevice::Instance().AdvanceClock(milliseconds);
}

ZEV_EMU_EXPORT void EmuSetWinchSpeed(double metresPerMinute)
{
    // The time goes along with the new speed, as it does for the encoder scale and for reading the
    // depth; the other logger calls here ignore it.
    UsbDevice::Instance().WithLogger(
        [metresPerMinute](LoggerBox& logger, double now) { logger.SetWinchSpeed(now, metresPerMinute); });
}

ZEV_EMU_EXPORT double EmuGetWinchDepth(void)
{
    return UsbDevice::Instance().WithLogger(
        [](LoggerBox& logger, double now) { return logger.WinchDepth(now); });
}

ZEV_EMU_EXPORT void EmuSetEncoderCountsPerCm(double countsPerCm)
{
    UsbDevice::Instance().WithLogger(
        [countsPerCm](LoggerBox& logger, double now) { logger.SetEncoderCountsPerCm(now, countsPerCm); });
}

ZEV_EMU_EXPORT void EmuSetFormation(double potassiumPercent, double uraniumPpm, double thoriumPpm)
{
    UsbDevice::Instance().WithLogger(
        [=](LoggerBox& logger, double) { logger.SetFormation(potassiumPercent, uraniumPpm, thoriumPpm); });
}

ZEV_EMU_EXPORT void EmuInjectFault(int fault, int frameKind, int param)
{
    UsbDevice::Instance().WithLogger(
        [=](LoggerBox& logger, double) { logger.InjectFault(fault, frameKind, param); });
}

ZEV_EMU_EXPORT void EmuClearFaults(void)
{
    UsbDevice::Instance().WithLogger([](LoggerBox& logger, double) { logger.ClearFaults(); });
}

ZEV_EMU_EXPORT void EmuSetIgnoreCommand(uint8_t code, int ignore)
{
    UsbDevice::Instance().WithLogger(
        [=](LoggerBox& logger, double) { logger.SetIgnoreCommand(code, ignore != 0); });
}

ZEV_EMU_EXPORT void EmuSetAlarmBits(uint8_t bits)
{
    UsbDevice::Instance().WithLogger([=](LoggerBox& logger, double) { logger.SetAlarmBits(bits); });
}

ZEV_EMU_EXPORT void EmuSetFrameStatus(uint8_t status)
{
    UsbDevice::Instance().WithLogger([=](LoggerBox& logger, double) { logger.SetFrameStatus(status); });
}

ZEV_EMU_EXPORT void EmuSetDownholeDataError(int error)
{
    UsbDevice::Instance().WithLogger(
        [=](LoggerBox& logger, double) { logger.SetDownholeDataError(error != 0); });
}

ZEV_EMU_EXPORT void EmuSetStreamPaused(int paused)
{
    UsbDevice::Instance().WithLogger([=](LoggerBox& logger, double) { logger.SetStreamPaused(paused != 0); });
}

ZEV_EMU_EXPORT uint32_t EmuGetCommandCount(void)
{
    return UsbDevice::Instance().WithLogger(
        [](LoggerBox& logger, double) { return static_cast<uint32_t>(logger.CommandLog().size()); });
}

ZEV_EMU_EXPORT int EmuGetCommand(uint32_t index, EmuCommandRecord* record)
{
    // Refused before the device is touched, so a null record costs no access to the logger.
    if (record == nullptr) {
        return 0;
    }
    // The bounds check and the copy share one callback, so the reference to the log entry is not
    // used after WithLogger returns.
    return UsbDevice::Instance().WithLogger([=](LoggerBox& logger, double) {
        const auto& log = logger.CommandLog();
        // With 3 entries, indexes 0 to 2 are valid and 3 returns 0, leaving the caller's record as
        // it was.
        if (index >= log.size()) {
            return 0;
        }
        const ReceivedCommand& entry = log[index];
        // Clears leftovers from an earlier use of the record: a 5-byte command leaves bytes 5 to
        // 31 at zero.
        std::memset(record, 0, sizeof(*record));
        // The smaller size bounds the copy on both sides, so it neither reads past a short command
        // nor writes past the record's array.
        std::copy_n(entry.bytes.begin(), std::min(entry.bytes.size(), sizeof(record->bytes)), record->bytes);
        // The full length is kept even when the copy was cut: a 40-byte command gives 32 bytes and
        // a length of 40, which tells the caller about the cut.
        record->length = static_cast<uint32_t>(entry.bytes.size());
        record->sumGood = entry.sumGood ? 1 : 0;
        record->applied = entry.applied ? 1 : 0;
        return 1;
    });
}

ZEV_EMU_EXPORT void EmuClearCommandLog(void)
{
    UsbDevice::Instance().WithLogger([](LoggerBox& logger, double) { logger.ClearCommandLog(); });
}

ZEV_EMU_EXPORT uint32_t EmuGetFramesDelivered(int frameKind, int damaged)
{
    return UsbDevice::Instance().WithLogger(
        [=](LoggerBox& logger, double) { return logger.FramesDelivered(frameKind, damaged != 0); });
}

ZEV_EMU_EXPORT int EmuGetLoggerMode(void)
{
    return UsbDevice::Instance().WithLogger([](LoggerBox& logger, double) { return logger.Mode(); });
}

ZEV_EMU_EXPORT uint32_t EmuGetCallCount(const char* entryPoint)
{
    return UsbDevice::Instance().CallCount(entryPoint);
}

ZEV_EMU_EXPORT void EmuGetSetVidPid(uint32_t* vendorId, uint32_t* productId)
{
    UsbDevice::Instance().GetSetVidPid(vendorId, productId);
}
