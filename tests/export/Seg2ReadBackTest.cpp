/*
 * Exports small fixture runs to SEG-2 and parses the output with a reader that shares no code with
 * the writer, so a misplaced block or string shows up as a refused file or a wrong value. The
 * fixture's Export writes the run and its header, runs the export and returns the parsed file. The
 * tests assert an empty error before they index traces, because the reader stops at the first
 * thing it refuses.
 */
#include <gtest/gtest.h>

#include "Seg2ReferenceReader.h"
#include "Seg2TestSupport.h"

using namespace seg2_test;

namespace {

std::string Header(int recMode, const std::string& date)
{
    // OffsetGamma and step count centimetres: 20 and 5 give the 0.20 m offset and the 0.025 m half
    // step in the receiver check.
    return "[General]\r\nRecMode=" + std::to_string(recMode) +
           "\r\nHighTemp=no\r\nOffsetGamma =20\r\n\r\n[WellInfo]\r\nDate=" + date + "\r\nstep=5\r\n";
}

// A Down run with 1024-byte blocks; channel values differ per record so that
// a trace read from the wrong place shows.
std::vector<RecordSpec> LargeBlockRun()
{
    std::vector<RecordSpec> specs;
    for (int i = 0; i < 4; ++i) {
        specs.push_back({.depthMm = 250000 + 50 * i,
                         .spectrumCode = 2,
                         .nGamma = static_cast<std::uint16_t>(40 + i),
                         .countTimeMs = 500,
                         .temperatureRaw = 100,
                         .scaleCode = 1,
                         .channels = {{0, static_cast<std::uint16_t>(10 * (i + 1))}, {499, 5}}});
    }
    return specs;
}

// The count rate of a channel, as the logger's block defines it.
float Rate(const RecordSpec& spec, std::uint16_t channel)
{
    static const double kScale[4] = {1, 10, 50, 100};
    // A count time of 0 counts as 1 ms, which keeps the division finite. With 500 ms and scale
    // code 1, a channel of 10 gives 10 * 1000 / 500 / 10 = 2.
    const double countTime = spec.countTimeMs == 0 ? 1.0 : spec.countTimeMs;
    return static_cast<float>(channel * 1000.0 / countTime / kScale[spec.scaleCode]);
}

class Seg2ReadBack : public ::testing::Test
{
protected:
    seg2_reference::File Export(const std::vector<RecordSpec>& specs, const std::string& header)
    {
        run.WriteRun(RunBytes(specs));
        run.WriteHeader(header);
        // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and this
        // function must return a File.
        EXPECT_EQ(ExportRun(run.dataPath), Seg2Outcome::Exported);
        return seg2_reference::Read(ReadBytes(run.OutputPath()));
    }
    RunFolder run;
};

} // namespace

TEST_F(Seg2ReadBack, AStandardReaderFindsEveryTraceWithItsSamples)
{
    const std::vector<RecordSpec> specs = LargeBlockRun();
    const seg2_reference::File file = Export(specs, Header(12, "05 March 2026"));
    ASSERT_EQ(file.error, "");
    EXPECT_EQ(file.revision, 1);
    EXPECT_EQ(file.stringTerminator, std::string(1, '\0'));
    EXPECT_EQ(file.lineTerminator, "\r\n");
    EXPECT_EQ(seg2_reference::ValueOf(file.strings, "ACQUISITION_DATE"), "05/MAR/2026");
    EXPECT_EQ(seg2_reference::ValueOf(file.strings, "SPR_SAMPLES_PER_SCAN"), "510");
    ASSERT_EQ(file.traces.size(), specs.size());
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const seg2_reference::Trace& trace = file.traces[i];
        SCOPED_TRACE(i);
        // 10 leading zeros and 500 channels make 510 samples, so channel 0 lies at index 10 and
        // channel 499 at 509. The ASSERT guards the indexing below.
        ASSERT_EQ(trace.samples, 510u);
        EXPECT_EQ(seg2_reference::ValueOf(trace.strings, "SAMPLE_INTERVAL"), "0.000006");
        EXPECT_EQ(seg2_reference::ValueOf(trace.strings, "NOTE"), "LOG_TYPE: DOWN");
        EXPECT_EQ(seg2_reference::ValueOf(trace.strings, "TEMPERATURE"), "25.00"); // 100 x 0.25 degC
        // 250 m + 5 cm per record, less 0.20 m offset and half the 5 cm step.
        const double receiver = 250.0 + 0.05 * i - 0.20 - 0.025;
        // Record 0 gives 249.775 m but the text has two decimals, so rounding can move it by
        // 0.005; stod skips the padding blanks.
        EXPECT_NEAR(std::stod(seg2_reference::ValueOf(trace.strings, "RECEIVER_LOCATION 0 0")), receiver,
                    0.006);
        for (std::size_t s = 0; s < 10; ++s) {
            EXPECT_EQ(trace.values[s], 0.0f) << "leading sample " << s;
        }
        EXPECT_EQ(trace.values[10], Rate(specs[i], specs[i].channels[0].second));
        EXPECT_EQ(trace.values[509], Rate(specs[i], 5));
        EXPECT_EQ(trace.values[200], 0.0f);
    }
}

TEST_F(Seg2ReadBack, ALongDateTextStaysWholeAndTheBlockGrowsToHoldIt)
{
    const std::string date(200, 'd');
    const seg2_reference::File file = Export(LargeBlockRun(), Header(10, date));
    ASSERT_EQ(file.error, "");
    EXPECT_EQ(seg2_reference::ValueOf(file.strings, "ACQUISITION_DATE"), date);
    EXPECT_EQ(seg2_reference::ValueOf(file.strings, "UNITS"), "METERS");
    EXPECT_EQ(file.traces.size(), 4u);
    // With short strings the first trace would start at 32 + 4 * 4 + 208 = 256; the long date has
    // to push it further.
    EXPECT_GT(file.pointers.front(), 240u + 4 * 4);
    EXPECT_EQ(file.pointers.front() % 4, 0u);
}

TEST_F(Seg2ReadBack, TracesOfBothBlockSizesInOneRunEachKeepTheirOwnLength)
{
    std::vector<RecordSpec> specs = LargeBlockRun();
    specs[1].spectrumCode = 1;
    // A 512-byte block has 250 channels behind 5 leading samples, so channel 249 lands at sample
    // 254.
    specs[1].channels = {{249, 77}};
    const seg2_reference::File file = Export(specs, Header(10, ""));
    ASSERT_EQ(file.error, "");
    ASSERT_EQ(file.traces.size(), 4u);
    EXPECT_EQ(file.traces[1].samples, 255u);
    EXPECT_EQ(seg2_reference::ValueOf(file.traces[1].strings, "SAMPLE_INTERVAL"), "0.000012");
    EXPECT_EQ(file.traces[1].values[254], Rate(specs[1], 77));
    EXPECT_EQ(file.traces[2].samples, 510u);
    EXPECT_EQ(file.traces[2].values[10], Rate(specs[2], 30));
}

TEST_F(Seg2ReadBack, ARunLongerThanAFileHoldsGivesItsFirst16383Traces)
{
    run.WriteRun(EvenRun(16390));
    run.WriteHeader(Header(11, ""));
    ASSERT_EQ(ExportRun(run.dataPath), Seg2Outcome::Exported);
    const Bytes bytes = ReadBytes(run.OutputPath());
    const seg2_reference::File file = seg2_reference::Read(bytes);
    ASSERT_EQ(file.error, "");
    // The size is a 16-bit field and a multiple of 4, so it ends at 65532, which is room for 65532
    // / 4 = 16383 pointers. The last 7 of the 16390 records get no trace.
    EXPECT_EQ(file.pointerBlockBytes, 65532);
    ASSERT_EQ(file.traces.size(), 16383u);
    // File descriptor, pointer block and file strings, then for each trace a 208-byte descriptor
    // and 255 four-byte samples: 20184096 bytes.
    EXPECT_EQ(bytes.size(), 32 + 65532 + 208 + 16383 * (208 + 4 * 255u));
    // EvenRun puts the record's index into channel 0.
    EXPECT_EQ(file.traces.back().values[5], 16382.0f);
}
