#pragma once
// Steering functions of the logger-box emulator, for tests and demos. They are
// exported with C linkage beside the D2XX entry points, so a test reaches them
// through dlsym on the same library the program loads.
#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// Frame kinds a fault can aim at.
enum
{
    EMU_FRAME_ANY = 0,
    EMU_FRAME_STATUS = 1,
    EMU_FRAME_DEPTH = 2,
    EMU_FRAME_SPECTRUM = 3,
};

// Faults applied to the next frame of the chosen kind.
enum
{
    EMU_FAULT_CUT = 1,     // only the first `param` bytes go out (half the frame when param <= 0)
    EMU_FAULT_BAD_SUM = 2, // the record's 16-bit sum is off by one
    EMU_FAULT_BAD_END = 3, // the end byte is not 0x99
    EMU_FAULT_FOREIGN_LENGTH =
        4, // an extra frame whose record plus sum is `param` bytes (30 when <= 0) goes first
    EMU_FAULT_NO_HEADER = 5, // the frame goes out without its 7-byte header
};

// One command as the logger received it.
typedef struct
{
    uint8_t bytes[32]; // the first 32 bytes received
    uint32_t length;   // bytes received for this command
    int32_t sumGood;   // 1 when the last byte is the 8-bit sum of the bytes before it
    int32_t applied;   // 1 when the logger acted on it (known, complete, good sum, not ignored)
} EmuCommandRecord;

// Back to a freshly powered logger on a plugged device: default ids and texts,
// logger stopped (mode 0), winch at rest at counter 0, no faults, empty
// command log, clock at real time, call counts cleared.
void EmuReset(void);

// Unplug (0) or plug back (1). Unplugging ends the open handle; the logger box
// behind the USB chip keeps its settings and mode.
void EmuSetPlugged(int plugged);
void EmuSetUsbIds(uint16_t vendorId, uint16_t productId);

// Emulator time runs at `rate` times the monotonic clock; 0 freezes it, after
// which only EmuAdvanceClock moves it.
void EmuSetClockRate(double rate);
void EmuAdvanceClock(double milliseconds);

// Winch speed in metres per minute; positive moves the sonde down (the depth
// counter grows), negative moves it up.
void EmuSetWinchSpeed(double metresPerMinute);
// Depth in metres as the logger counts it (counter / counts per metre).
double EmuGetWinchDepth(void);
// Encoder counts per centimetre of the simulated wheel; 0 follows the scale of
// the last command 0x01.
void EmuSetEncoderCountsPerCm(double countsPerCm);

// Formation seen by the sonde: potassium %, uranium ppm, thorium ppm. A
// negative potassium value returns to the built-in layered formation, whose
// values change with depth.
void EmuSetFormation(double potassiumPercent, double uraniumPpm, double thoriumPpm);

void EmuInjectFault(int fault, int frameKind, int param);
void EmuClearFaults(void);

// While set, the logger takes commands of this code (logged) but does not act.
void EmuSetIgnoreCommand(uint8_t code, int ignore);
// Alarm bits 6 (encoder error) and 7 (low battery) of every frame's status byte.
void EmuSetAlarmBits(uint8_t bits);
// Frame status byte of depth and spectrum frames (1, uphole data valid, by default).
void EmuSetFrameStatus(uint8_t status);
// Sets the downhole data error bit (bit 7 of the divisor byte of spectrum frames).
void EmuSetDownholeDataError(int error);
// While set, the logger sends nothing (the link stays up).
void EmuSetStreamPaused(int paused);

uint32_t EmuGetCommandCount(void);
// Copies entry `index` of the command log; 0 when there is no such entry.
int EmuGetCommand(uint32_t index, EmuCommandRecord* record);
void EmuClearCommandLog(void);

// Frames of one kind (EMU_FRAME_ANY: all) whose last byte the host has read
// since the last reset: intact ones (damaged 0) or those a fault changed
// (damaged 1). The extra frame of a foreign length is a damaged frame of no
// kind, counted only under EMU_FRAME_ANY. Frames purged or lost unread are
// not counted.
uint32_t EmuGetFramesDelivered(int frameKind, int damaged);

// Mode nibble the logger reports: 0 stopped, 10 up, 11 down, 12 time.
int EmuGetLoggerMode(void);
// Calls made to one D2XX entry point since the last reset, by name; a null name
// gives the total over all entry points.
uint32_t EmuGetCallCount(const char* entryPoint);
// Ids passed to the last FT_SetVIDPID; both 0 when it was never called.
void EmuGetSetVidPid(uint32_t* vendorId, uint32_t* productId);

#ifdef __cplusplus
}
#endif
