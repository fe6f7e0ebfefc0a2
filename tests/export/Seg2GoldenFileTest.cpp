#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "Seg2TestSupport.h"
#include "support/ByteTable.h"

using namespace seg2_test;

namespace {

// Expected bytes written out field by field.
class Expected
{
public:
    Expected& U8(std::uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    Expected& U16(std::uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
    Expected& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    Expected& Zeros(std::size_t count)
    {
        bytes.insert(bytes.end(), count, 0);
        return *this;
    }
    // A string with the length its prefix should hold, counted by hand.
    Expected& Str(std::uint16_t length, std::string_view text)
    {
        U16(length);
        bytes.insert(bytes.end(), text.begin(), text.end());
        return U8(0);
    }
    Expected& ZerosTo(std::size_t offset) { return Zeros(offset - bytes.size()); }
    std::size_t Size() const { return bytes.size(); }

    Bytes bytes;
};

const char* const kGoldenHeader = "[General]\r\n"
                                  "SerialNumber=12\r\n"
                                  "RecMode=11\r\n"
                                  "Scale=100\r\n"
                                  "SondeLength=204\r\n"
                                  "HighTemp=yes\r\n"
                                  "OffsetGamma =15\r\n"
                                  "GammaCoef=1.000000\r\n"
                                  "\r\n"
                                  "[WellInfo]\r\n"
                                  "Company=Marvel Drilling Company Ltd\r\n"
                                  "Date=14 December 2026\r\n"
                                  "LogMode=11\r\n"
                                  "step=10\r\n"
                                  "Project=North\r\n";

// An Up run of three records: a spectrum, a record without a block, a spectrum.
Bytes GoldenRun()
{
    return RunBytes({
        {.depthMm = 100000,
         .spectrumCode = 1,
         .nGamma = 321,
         .countTimeMs = 1000,
         .temperatureRaw = 50,
         .scaleCode = 2,
         .channels = {{0, 500}, {1, 50}, {249, 25}}},
        {.depthMm = 100100, .spectrumCode = 0},
        {.depthMm = 100200,
         .spectrumCode = 1,
         .nGamma = 7,
         .countTimeMs = 0,
         .temperatureRaw = 3,
         .channels = {{0, 3}}},
    });
}

Bytes GoldenSeg2()
{
    Expected x;
    // File descriptor block: 240 + 4 x 2 traces = 248 bytes.
    x.U16(0x3A55) // block id
        .U16(1)   // revision
        .U16(8)   // trace pointer block: 4 bytes per trace
        .U16(2)   // traces: the record without a block gives none
        .U8(1)    // string terminator size
        .U8(0)    // string terminator
        .U8(0)    // second terminator byte, unused
        .U8(2)    // line terminator size
        .U8(0x0D) // CR
        .U8(0x0A) // LF
        .U16(0xFFFF)
        .Zeros(16)
        .U32(248)                 // trace 1 right behind the block
        .U32(248 + 208 + 4 * 255) // trace 2: 1476
        .Str(31, "ACQUISITION_DATE 14/DEC/2026")
        .Str(26, "COMPANY Marvel Drilling") // the company's first 15 characters
        .Str(25, "SPR_LINE_SEPARATION 10")  // an Up run: the header's step
        .Str(27, "SPR_SAMPLES_PER_SCAN 255")
        .Str(15, "UNITS METERS")
        .Str(42, "NOTE LOG_TITLE:golden_run LOG_UNIT: keV")
        .ZerosTo(248);
    // Trace 1, record 1 at 100.000 m.
    x.U16(0x4422)  // block id
        .U16(208)  // block size
        .U32(1020) // data bytes
        .U32(255)  // samples
        .U8(4)     // 4-byte IEEE float
        .Zeros(19)
        .Str(14, "DELAY 0.000")
        .Str(33, "RECEIVER_LOCATION 0 0    99.90") // 100 - 0.15 offset + 0.05 half step up
        .Str(27, "SAMPLE_INTERVAL 0.000012")
        .Str(20, "TEMPERATURE 25.00") // 50 x 0.5 degC, HighTemp yes
        .Str(22, "TRACE_TYPE ZEV_DATA")
        .Str(20, "NOTE LOG_TYPE: UP")
        .Str(18, "NGAMMA   321.00")
        .ZerosTo(248 + 208)
        .Zeros(4 * 5)     // five leading zero samples
        .U32(0x41200000)  // 500 counts in 1000 ms, scale x50: 10.0
        .U32(0x3F800000)  // 50: 1.0
        .Zeros(4 * 247)   // channels 2 to 248
        .U32(0x3F000000); // channel 249, 25: 0.5
    // Trace 2, record 3 at 100.200 m, count time 0 taken as 1 ms.
    x.U16(0x4422)
        .U16(208)
        .U32(1020)
        .U32(255)
        .U8(4)
        .Zeros(19)
        .Str(14, "DELAY 0.000")
        .Str(33, "RECEIVER_LOCATION 0 0   100.10")
        .Str(27, "SAMPLE_INTERVAL 0.000012")
        .Str(19, "TEMPERATURE 1.50")
        .Str(22, "TRACE_TYPE ZEV_DATA")
        .Str(20, "NOTE LOG_TYPE: UP")
        .Str(18, "NGAMMA     7.00")
        .ZerosTo(1476 + 208)
        .Zeros(4 * 5)
        .U32(0x453B8000) // 3 counts in 1 ms, scale x1: 3000.0
        .Zeros(4 * 249);
    return x.bytes;
}

class Seg2GoldenFile : public ::testing::Test
{
protected:
    Seg2GoldenFile() : run("golden_run")
    {
        run.WriteRun(GoldenRun());
        run.WriteHeader(kGoldenHeader);
    }
    RunFolder run;
};

} // namespace

TEST_F(Seg2GoldenFile, AnUpRunIsWrittenByteForByte)
{
    ASSERT_EQ(ExportRun(run.dataPath), Seg2Outcome::Exported);
    const Bytes written = ReadBytes(run.OutputPath("golden_run"));
    const Bytes expected = GoldenSeg2();
    ASSERT_EQ(expected.size(), 2704u);
    EXPECT_TRUE(written == expected) << HexDiff(written, expected);
}

TEST_F(Seg2GoldenFile, NumbersKeepTheirDecimalPointUnderACommaLocale)
{
    const auto locale = DecimalCommaLocale();
    if (!locale.IsActive()) {
        GTEST_SKIP() << "no decimal-comma locale installed";
    }
    ASSERT_EQ(ExportRun(run.dataPath), Seg2Outcome::Exported);
    const Bytes written = ReadBytes(run.OutputPath("golden_run"));
    EXPECT_TRUE(written == GoldenSeg2()) << HexDiff(written, GoldenSeg2());
}

TEST_F(Seg2GoldenFile, AnEarlierExportIsReplacedNotAppendedTo)
{
    std::filesystem::create_directories(run.folder.path / "SEG2");
    header_test::WriteAll(run.OutputPath("golden_run"), std::string(5000, 'x'));
    ASSERT_EQ(ExportRun(run.dataPath), Seg2Outcome::Exported);
    EXPECT_TRUE(ReadBytes(run.OutputPath("golden_run")) == GoldenSeg2());
    // No temporary file is left beside it.
    const auto outputFolder = std::filesystem::directory_iterator(run.folder.path / "SEG2");
    EXPECT_EQ(std::distance(outputFolder, {}), 1);
}
