/*
 * Small calculations for an acquisition: logger mode, encoder scale, depth, spectrum size,
 * temperature and sonde selection. They keep no state of their own; SelectSondeSlot alone changes
 * what it is given. The encoder functions build on EncoderScaleFor, so the halving test and the
 * value sent agree.
 */
#include "app/AcquisitionBlocks.h"

#include "app/FreeHelpers.h"

#include <algorithm>
#include <cmath>

// Stacking runs the logger in time mode, so a time mode report also matches a stacking recording.
int LoggerModeFor(int recordingMode)
{
    return recordingMode == RecModeStacking ? RecModeTime : recordingMode;
}

bool ReportedModeMatches(int reportedNibble, int recordingMode)
{
    return reportedNibble == LoggerModeFor(recordingMode);
}

// Counts per cm times 256: resolution 1000 and circumference 5000 give 20480, which is 80 * 256.
// The product is formed in 64 bits because it can exceed 32.
std::int32_t EncoderScaleFor(std::int32_t pulsResolution, std::int32_t pulleysCircumference)
{
    if (pulleysCircumference <= 0) {
        return 0;
    }
    const std::int64_t scale = std::int64_t{pulsResolution} * 102400 / pulleysCircumference;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(scale, INT32_MIN, INT32_MAX));
}

bool WheelEncoderValid(std::int32_t pulsResolution, std::int32_t pulleysCircumference)
{
    if (pulleysCircumference <= 0) {
        return false;
    }
    // Tests for more than 10 and fewer than 510 counts per cm, multiplied out to avoid rounding by
    // division.
    const std::int64_t counts = std::int64_t{pulsResolution} * 400;
    const std::int64_t circumference = pulleysCircumference;
    return counts > 10 * circumference && counts < 510 * circumference;
}

bool EncoderScaleHalved(std::int32_t pulsResolution, std::int32_t pulleysCircumference,
                        std::uint16_t maxCountsPerCm)
{
    return EncoderScaleFor(pulsResolution, pulleysCircumference) > std::int64_t{maxCountsPerCm} * 256;
}

bool EncoderScaleHalved(const AcquisitionParams& params, std::uint16_t maxCountsPerCm)
{
    return EncoderScaleHalved(params.pulsResolution, params.pulleysCircumference, maxCountsPerCm);
}

// With a limit of 60 the bound is 15360, so a scale of 20480 is sent as 10240; a scale equal to
// the bound stays whole.
std::int32_t EncoderScaleSent(std::int32_t pulsResolution, std::int32_t pulleysCircumference,
                              std::uint16_t maxCountsPerCm)
{
    const std::int32_t scale = EncoderScaleFor(pulsResolution, pulleysCircumference);
    return EncoderScaleHalved(pulsResolution, pulleysCircumference, maxCountsPerCm) ? scale / 2 : scale;
}

double DepthFromCounter(std::int32_t counter, double countsPerCm)
{
    if (countsPerCm == 0.0) {
        return 0.0;
    }
    return counter / (countsPerCm * 100.0);
}

std::int32_t CounterForDepth(double depthMetres, double countsPerCm)
{
    // An absurd typed depth saturates instead of giving a meaningless counter.
    return DoubleToInt(countsPerCm * 100.0 * depthMetres);
}

std::uint16_t SpectrumBytesForMode(std::uint8_t spectrumMode)
{
    switch (spectrumMode) {
    case 1:
        return 512;
    case 2:
        return 1024;
    default:
        return 0;
    }
}

double TemperatureCelsius(std::uint8_t temperatureRaw, std::int32_t highTemp)
{
    return temperatureRaw * (highTemp == 1 ? 0.5 : 0.25);
}

// Copies the slot into the working values; a bad index returns false and changes nothing.
bool SelectSondeSlot(SondeTable& sondes, AcquisitionParams& params, int index)
{
    if (index < 0 || index >= kSondeSlots) {
        return false;
    }
    const SondeRecord& slot = sondes.records[index];
    sondes.currentIndex = index;
    sondes.serialNumber = slot.SerialNumber;
    sondes.sondeLength = slot.SondeLength;
    sondes.gammaOffset = slot.GammaOffset;
    sondes.gammaCoef = slot.GammaCoef;
    sondes.useRangCoef = slot.UseRangCoef;
    sondes.rangeCoef = {slot.RangeCoef0, slot.RangeCoef1, slot.RangeCoef2, slot.RangeCoef3};
    sondes.highTemp = slot.HighTemp;
    sondes.voltage = slot.Voltage;
    params.upGain = slot.UpGain;
    params.upBaudDivisor = 20;
    params.downholeDrive = slot.DownholeComDataDrv;
    params.upholeDrive = slot.UpholePulseWidth;
    return true;
}

// An unknown sonde falls back to the first table.
int EhtOffsetIndex(int sondeIndex, std::uint8_t temperatureRaw)
{
    if (sondeIndex < 0 || sondeIndex >= kEhtTables) {
        sondeIndex = 0;
    }
    return sondeIndex * kEhtTableSize + temperatureRaw;
}
