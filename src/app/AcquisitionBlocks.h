#pragma once
#include <array>
#include <cstdint>

// Recording mode as the program and the logger number it. The logger knows no
// 13: a stacking run is sent and reported as the time mode.
enum RecordingMode : int
{
    RecModeUp = 10,
    RecModeDown = 11,
    RecModeTime = 12,
    RecModeStacking = 13,
    RecModeStopped = 0, // reported by the logger only, after command 0x00
};

// The code the logger is given for a chosen mode.
int LoggerModeFor(int recordingMode);
// A reported mode nibble matches the chosen mode; stacking matches a reported 12.
bool ReportedModeMatches(int reportedNibble, int recordingMode);
// Mode nibble of a logger status byte (bits 0-3).
inline int ModeNibble(std::uint8_t status)
{
    return status & 0x0F;
}

// Status byte bits of every logger frame.
namespace StatusBits {
constexpr std::uint8_t CableType = 0x10;
constexpr std::uint8_t EncoderDirection = 0x20;
constexpr std::uint8_t Alarm0 = 0x40; // encoder error
constexpr std::uint8_t Alarm1 = 0x80; // low battery / power failure
} // namespace StatusBits

// What the program sends to the logger.
struct AcquisitionParams
{
    std::uint8_t pulleyDir = 0;
    std::int32_t encoderScale = 0;         // counts per cm, 8.8 fixed point
    std::int32_t pulsResolution = 0;       // encoder pulses per wheel turn
    std::int32_t pulleysCircumference = 0; // wheel circumference, 0.1 mm
    std::int32_t echoWord = 0;
    std::int32_t cableType = 0; // 0 four conductors, 1 mono cable
    double countsPerCm = 0.0;
    std::int32_t upGain = 0;
    std::int32_t upBaudDivisor = 0;
    std::int32_t downholeDrive = 0;
    std::int32_t upholeDrive = 0;
    std::int32_t gammaDisplayMode = 0;
    std::int32_t gammaMax = 0;
    std::int32_t gammaIsAverage = 0;
    std::int32_t gammaFilter = 0;
    std::int32_t vScale = 0;
    double setDepth = 0.0;
    std::uint16_t timeInterval = 0;  // ms
    std::uint16_t depthInterval = 0; // cm
    std::int32_t recordingMode = RecModeTime;
    std::int32_t traceLength = 0; // 1 = 250 channels, 2 = 500 channels
    std::uint8_t ehtValue = 0;
};

// Encoder arithmetic, all of it in integers so that the winch page, command
// 0x01 and the echo check can never round one wheel differently. K, the
// counts per centimetre, is pulses * 400 / circumference (0.1 mm). The scale
// is K * 256 truncated; a circumference of 0 or less gives 0, and a scale past
// the 32-bit range saturates.
std::int32_t EncoderScaleFor(std::int32_t pulsResolution, std::int32_t pulleysCircumference);
inline double CountsPerCmFor(std::int32_t encoderScale)
{
    return encoderScale * 0.00390625;
}
// The logger counts only with 10 < K < 510 (both bounds refused).
bool WheelEncoderValid(std::int32_t pulsResolution, std::int32_t pulleysCircumference);
// An encoder finer than maxCountsPerCm counts per cm overflows the logger's
// counter: it then gets half the scale and twice the depth interval. The
// commands and the decoders take this one answer, worked out from the
// truncated scale, so that they can never disagree on a wheel just above the
// limit.
bool EncoderScaleHalved(std::int32_t pulsResolution, std::int32_t pulleysCircumference,
                        std::uint16_t maxCountsPerCm);
bool EncoderScaleHalved(const AcquisitionParams& params, std::uint16_t maxCountsPerCm);
// The scale that command 0x01 carries and the logger echoes: the scale, or
// half of it (toward zero) for an encoder finer than maxCountsPerCm.
std::int32_t EncoderScaleSent(std::int32_t pulsResolution, std::int32_t pulleysCircumference,
                              std::uint16_t maxCountsPerCm);

// Depth in metres of a logger depth counter; 0 when the scale is not set.
double DepthFromCounter(std::int32_t counter, double countsPerCm);
// The logger depth counter that stands for a depth in metres (command 0x02).
std::int32_t CounterForDepth(double depthMetres, double countsPerCm);

// What the logger reported in its last frames.
struct LoggerReadback
{
    std::uint8_t status = 0;
    std::uint16_t echoWordReadback = 0;
    std::uint16_t echoScaleReadback = 0;
    std::uint8_t voltageReadback = 0;
    std::uint8_t upGainReadback = 0;
    std::uint8_t baudDivisorReadback = 0;
    std::uint8_t upDriveReadback = 0;
    std::uint8_t downDriveReadback = 0;
    std::uint16_t intervalReadback = 0;
    std::uint16_t nGamma = 0;
    std::uint8_t verifyStatus = 0;
    std::uint8_t spectrumMode = 0;
    std::uint16_t spectrumBytes = 0;
    std::uint8_t newDataFrame = 0;
    std::uint8_t newFrame = 0;
    std::uint8_t newSpectrumFrame = 0;
    std::uint8_t hvRaw = 0;
    std::uint32_t countTimeMs = 0;
    std::uint32_t totalCounts = 0;
    std::uint8_t temperatureRaw = 0;
    // Depth-or-spectrum frames and spectrum frames decoded so far. Each reader
    // keeps the count it last saw, so that one reader taking the news of a
    // frame never hides it from another.
    std::uint32_t dataFrameSeq = 0;
    std::uint32_t spectrumFrameSeq = 0;
    // Status frames decoded so far, counted alike.
    std::uint32_t statusFrameSeq = 0;
};

// Block size in bytes that a spectrum mode byte announces: 1 gives 512, 2 gives
// 1024, anything else no block.
std::uint16_t SpectrumBytesForMode(std::uint8_t spectrumMode);
// Sonde temperature in degrees Celsius from its temperature byte.
double TemperatureCelsius(std::uint8_t temperatureRaw, std::int32_t highTemp);

// Live depth and the state of the last frame, plus the last record read back.
struct AcquisitionState
{
    std::uint16_t recNGamma = 0;
    std::uint8_t frameStatus = 0;
    std::uint8_t overrun = 0;
    double liveDepth = 0.0;
    double replayDepth = 0.0;
    std::uint8_t modeByte = 0;
    std::int32_t stepCm = 0;
    std::int32_t stepCount = 0;
    std::uint32_t recStep = 0;
    std::uint32_t recSpectrumCode = 0;
};

// Frame status bits of AcquisitionState::frameStatus.
namespace FrameStatusBits {
constexpr std::uint8_t UpholeDataValid = 0x01;
constexpr std::uint8_t NoResponse = 0x02;
constexpr std::uint8_t InternalResponse = 0x04;
constexpr std::uint8_t ChecksumError = 0x08;
constexpr std::uint8_t ParameterUpdate = 0x10;
constexpr std::uint8_t SettingUpdate = 0x20;
constexpr std::uint8_t FrameLengthError = 0x40;
constexpr std::uint8_t FrameError = 0x80;
} // namespace FrameStatusBits

// One sonde slot; the field names are the keys of the sonde table file.
struct SondeRecord
{
    std::int32_t SerialNumber = 0; // 0 or less marks a free slot
    std::int32_t SondeLength = 0;  // cm
    double GammaOffset = 0.0;
    double GammaCoef = 0.0;
    std::int32_t UseRangCoef = 0;
    double RangeCoef0 = 0.0;
    double RangeCoef1 = 0.0;
    double RangeCoef2 = 0.0;
    double RangeCoef3 = 0.0;
    std::int32_t HighTemp = 0;
    std::int32_t Voltage = 0;
    std::int32_t UpGain = 0;
    std::int32_t UpBaudDivisor = 0;
    std::int32_t DownholeComDataDrv = 0;
    std::int32_t UpholePulseWidth = 0;

    bool IsFree() const { return SerialNumber <= 0; }
};

constexpr int kSondeSlots = 10;      // slots in use
constexpr int kSondeRecordRoom = 20; // room kept in the table

// The sonde in use followed by the slots.
struct SondeTable
{
    std::int32_t currentIndex = 0;
    std::int32_t serialNumber = 0;
    std::int32_t sondeLength = 0;
    double gammaOffset = 0.0;
    double gammaCoef = 0.0;
    std::int32_t useRangCoef = 0;
    std::array<double, 4> rangeCoef{};
    std::int32_t highTemp = 0;
    std::int32_t voltage = 0;
    std::array<SondeRecord, kSondeRecordRoom> records{};
};

// Copies a slot into the current sonde and its link values into the
// parameters (the baud divisor is always forced to 20). An index outside the
// slots changes nothing and gives false.
bool SelectSondeSlot(SondeTable& sondes, AcquisitionParams& params, int index);

// EHT offset tables: 256 bytes per sonde slot, indexed by the temperature byte.
constexpr int kEhtTableSize = 256;
constexpr int kEhtTables = 20;
using EhtOffsetTable = std::array<std::uint8_t, kEhtTableSize>;

// Index into the flat table of all slots; slots outside 0..kEhtTables-1 are
// clamped to slot 0 so that a bad setting can never read outside the tables.
int EhtOffsetIndex(int sondeIndex, std::uint8_t temperatureRaw);
