/*
 * Checks the acquisition rules with hand-worked figures: encoder scaling and depth, recording and
 * spectrum modes, sonde slots, EHT table indexes and temperatures. Each test builds its own values
 * and shares no state with the others, so they can run in any order. Besides ordinary values they
 * pin down what happens at zero, out of range and for unknown codes.
 */
#include <gtest/gtest.h>

#include "app/AcquisitionBlocks.h"

#include <cmath>
#include <cstdint>

namespace {

TEST(EncoderArithmetic, ScaleIsTruncatedFixedPointCountsPerCentimetre)
{
    // 1000 pulses on a 500 mm wheel: 2 pulses per mm, x4 edges per cm, in 8.8 fixed point.
    EXPECT_EQ(EncoderScaleFor(1000, 5000), 20480);
    EXPECT_DOUBLE_EQ(CountsPerCmFor(20480), 80.0);
    // 360 pulses on a 600.5 mm wheel: 6138.88 truncates toward zero.
    EXPECT_EQ(EncoderScaleFor(360, 6005), 6138);
    // A wheel size of zero gives scale 0 instead of a division by zero.
    EXPECT_EQ(EncoderScaleFor(1000, 0), 0);
}

TEST(EncoderArithmetic, DepthAndCounterAreInverse)
{
    const double countsPerCm = CountsPerCmFor(EncoderScaleFor(1000, 5000));
    EXPECT_DOUBLE_EQ(DepthFromCounter(8000, countsPerCm), 1.0);
    // Depths are in metres: 12.345 m is 1234.5 cm, times 80 counts per cm.
    EXPECT_EQ(CounterForDepth(12.345, countsPerCm), 98760);
    EXPECT_EQ(CounterForDepth(-1.0, countsPerCm), -8000);
    // With no counts per centimetre the depth is 0, not infinite.
    EXPECT_DOUBLE_EQ(DepthFromCounter(123, 0.0), 0.0);
}

TEST(EncoderArithmetic, OutOfRangeValuesSaturateInsteadOfWrapping)
{
    // 1e12 m would need 8e15 counts, far beyond 32 bits, so the nearest limit is returned.
    // Not-a-number has no nearest limit and gives 0.
    EXPECT_EQ(CounterForDepth(1e12, 80.0), INT32_MAX);
    EXPECT_EQ(CounterForDepth(-1e12, 80.0), INT32_MIN);
    EXPECT_EQ(CounterForDepth(std::nan(""), 80.0), 0);
    EXPECT_EQ(EncoderScaleFor(INT32_MAX, 1), INT32_MAX);
    EXPECT_EQ(EncoderScaleFor(INT32_MIN, 1), INT32_MIN);
}

TEST(RecordingModes, StackingGoesToTheLoggerAsTimeAndMatchesAReported12)
{
    EXPECT_EQ(LoggerModeFor(RecModeStacking), 12);
    EXPECT_EQ(LoggerModeFor(RecModeUp), 10);
    // A reported 12 fits both stacking and time, so the report alone cannot tell which was asked
    // for.
    EXPECT_TRUE(ReportedModeMatches(12, RecModeStacking));
    EXPECT_TRUE(ReportedModeMatches(12, RecModeTime));
    EXPECT_FALSE(ReportedModeMatches(13, RecModeStacking));
    EXPECT_FALSE(ReportedModeMatches(11, RecModeUp));
    // Only the low four bits count: 0xCB gives 0xB, and the 0xC above it is dropped.
    EXPECT_EQ(ModeNibble(0xCB), 11);
}

TEST(SpectrumModes, OnlyModes1And2CarryABlock)
{
    // 512 is 12 leading bytes and 250 two-byte channels; 1024 is 24 and 500.
    EXPECT_EQ(SpectrumBytesForMode(1), 512);
    EXPECT_EQ(SpectrumBytesForMode(2), 1024);
    EXPECT_EQ(SpectrumBytesForMode(0), 0);
    EXPECT_EQ(SpectrumBytesForMode(3), 0);
    EXPECT_EQ(SpectrumBytesForMode(255), 0);
}

TEST(SondeSlots, SelectionCopiesTheSlotAndForcesTheBaudDivisor)
{
    SondeTable sondes;
    AcquisitionParams params;
    SondeRecord& slot = sondes.records[3];
    slot.SerialNumber = 4711;
    slot.SondeLength = 180;
    slot.GammaOffset = 1.5;
    slot.RangeCoef2 = 0.25;
    slot.HighTemp = 1;
    slot.Voltage = 95;
    slot.UpGain = 12;
    // Deliberately not 20, so the check below shows that the slot's own divisor is not copied.
    slot.UpBaudDivisor = 7;
    slot.DownholeComDataDrv = 30;
    slot.UpholePulseWidth = 40;

    ASSERT_TRUE(SelectSondeSlot(sondes, params, 3));
    EXPECT_EQ(sondes.currentIndex, 3);
    EXPECT_EQ(sondes.serialNumber, 4711);
    EXPECT_EQ(sondes.sondeLength, 180);
    EXPECT_DOUBLE_EQ(sondes.rangeCoef[2], 0.25);
    EXPECT_EQ(sondes.voltage, 95);
    EXPECT_EQ(params.upGain, 12);
    EXPECT_EQ(params.upBaudDivisor, 20);
    EXPECT_EQ(params.downholeDrive, 30);
    EXPECT_EQ(params.upholeDrive, 40);

    EXPECT_FALSE(SelectSondeSlot(sondes, params, 10));
    EXPECT_FALSE(SelectSondeSlot(sondes, params, -1));
    // A refused selection leaves the earlier one in place.
    EXPECT_EQ(sondes.currentIndex, 3);
}

TEST(SondeSlots, ASerialNumberOfZeroOrLessIsFree)
{
    SondeRecord slot;
    // A newly made record already counts as free, with no serial number set.
    EXPECT_TRUE(slot.IsFree());
    slot.SerialNumber = -3;
    EXPECT_TRUE(slot.IsFree());
    slot.SerialNumber = 1;
    EXPECT_FALSE(slot.IsFree());
}

TEST(EhtOffsets, IndexStaysInsideTheTables)
{
    EXPECT_EQ(EhtOffsetIndex(0, 0), 0);
    EXPECT_EQ(EhtOffsetIndex(9, 255), 9 * 256 + 255);
    // A table number out of range falls back to table 0 and keeps the position within it, so the
    // index is plain 7.
    EXPECT_EQ(EhtOffsetIndex(20, 7), 7);
    EXPECT_EQ(EhtOffsetIndex(-1, 7), 7);
}

TEST(Temperature, HighTempSondesCountHalfDegrees)
{
    EXPECT_DOUBLE_EQ(TemperatureCelsius(100, 1), 50.0);
    EXPECT_DOUBLE_EQ(TemperatureCelsius(100, 0), 25.0);
    // Only flag 1 means half degrees; 2 is read in quarter degrees like 0, so 100 is 25.
    EXPECT_DOUBLE_EQ(TemperatureCelsius(100, 2), 25.0);
}

} // namespace
