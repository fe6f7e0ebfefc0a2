/*
 * Makes small synthetic logging runs, with the header and options to go with them, so that a test
 * knows beforehand which numbers an export should hold. A run starts as a vector of FixtureRecord.
 * From there it goes either through MemoryRunSource, which hands the records over one at a time,
 * or through EncodeRunRecord and WriteRun into a file for code that opens a path. The test class
 * gives each test its folder in SetUp, and the path helpers depend on that having run.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "export/LasExportOptions.h"
#include "export/LasRecordSource.h"
#include "export/LasTmpFile.h"
#include "stream/DataRecord.h"
#include "support/WellHeaderFixture.h"

// In a namespace of their own: the product has names of its own for runs and
// records (a RunRecord among them), and a test program links the whole product.
namespace las_test {

using Bytes = std::vector<std::uint8_t>;

// The vector must already reach at + n, since nothing here grows it or checks the index. n may be
// at most 4: a fifth round would shift a 32-bit value by 32, which C++ leaves undefined. The value
// 54321 is 0xD431 and goes out as 31 D4 00 00.
inline void PutLE(Bytes& b, std::size_t at, std::uint32_t v, int n)
{
    for (int i = 0; i < n; ++i) {
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

// A spectrum block of 250 (512 bytes) or 500 channels (1024 bytes) whose
// channels all hold `channelValue`.
inline Bytes SpectrumBlock(std::uint16_t channelValue, std::size_t blockBytes = kSmallBlockBytes,
                           std::uint16_t countTimeMs = 1000, std::uint8_t temperatureByte = 80,
                           std::uint16_t scaleWord = 0)
{
    Bytes b(blockBytes, 0);
    PutLE(b, 0, countTimeMs, 2);
    PutLE(b, 2, 54321, 4);
    // The default 80 comes out as 20.0 degrees, or as 40.0 when the header sets HighTemp: a
    // quarter or a half degree a count.
    b[6] = temperatureByte;
    PutLE(b, 8, scaleWord, 2);
    const std::size_t channels = blockBytes == kSmallBlockBytes ? 250 : 500;
    for (std::size_t ch = 0; ch < channels; ++ch) {
        PutLE(b, ChannelOffsetFor(blockBytes) + 2 * ch, channelValue, 2);
    }
    return b;
}

// One record of a fixture run; an empty block is a record without a spectrum.
struct FixtureRecord
{
    std::int32_t depthMm = 0;
    std::int16_t speed100 = 0;
    std::uint16_t nGamma = 0;
    Bytes block;
};

inline Bytes EncodeRunRecord(const FixtureRecord& r)
{
    DataRecord record;
    record.depthMm = r.depthMm;
    record.speed100 = r.speed100;
    record.nGamma = r.nGamma;
    // Derived from the block's size, so the code cannot disagree with the bytes that follow.
    record.spectrumCode = SpectrumCodeForBlockBytes(r.block.size());
    Bytes out(kMaxRecordBytes);
    // The buffer starts at the largest record size and is cut to the length the encoder returns,
    // so that records can be joined end to end.
    out.resize(EncodeDataRecord(record, r.block, r.block, out));
    return out;
}

// Records every `stepMm` from `firstMm`: speed 12.34 + i/100 m/min, NGAMMA
// 100 + i, every channel of the spectrum holding i + 1.
inline std::vector<FixtureRecord> EvenRun(std::int32_t firstMm, std::int32_t stepMm, int count)
{
    std::vector<FixtureRecord> run;
    for (int i = 0; i < count; ++i) {
        // A negative stepMm gives an up run, and 0 a sonde standing still. From 10000 by 100, the
        // third record lies at 10200 with speed word 1236, NGAMMA 102 and channels of 3.
        run.push_back({firstMm + i * stepMm, static_cast<std::int16_t>(1234 + i),
                       static_cast<std::uint16_t>(100 + i),
                       SpectrumBlock(static_cast<std::uint16_t>(i + 1))});
    }
    return run;
}

// A run in memory; the read after the last record gives `ending`.
class MemoryRunSource : public RunRecordSource
{
public:
    explicit MemoryRunSource(std::vector<FixtureRecord> records,
                             RecordReadResult ending = RecordReadResult::End)
        : records(std::move(records)), ending(ending)
    {
    }
    RecordReadResult Next(DataRecord& record, std::span<std::uint8_t> block1,
                          std::span<std::uint8_t>) override
    {
        // The index does not move at the end, so further calls keep giving the same ending.
        if (next >= records.size()) {
            return ending;
        }
        const FixtureRecord& r = records[next++];
        record = DataRecord{};
        record.depthMm = r.depthMm;
        record.speed100 = r.speed100;
        record.nGamma = r.nGamma;
        record.spectrumCode = SpectrumCodeForBlockBytes(r.block.size());
        // block1 must be at least as long as the record's block, as std::copy checks nothing.
        // Bytes past the block keep their old contents.
        std::copy(r.block.begin(), r.block.end(), block1.begin());
        return RecordReadResult::Record;
    }

private:
    std::vector<FixtureRecord> records;
    RecordReadResult ending;
    std::size_t next = 0;
};

inline WellHeaderBlock FixtureHeader(int recMode, int step, int offsetGamma = 0, int highTemp = 0)
{
    WellHeaderBlock h = FilledWellHeader();
    h.RecMode = recMode;
    h.step = step;
    h.OffsetGamma = offsetGamma;
    h.HighTemp = highTemp;
    h.Company = "  Borehole Surveys Ltd ";
    h.Wellname = "BH-07";
    h.Fieldname = "North % Field";
    h.Location = "";
    h.Country = "Utopia";
    h.ServiceCompany = "Gamma Logging";
    h.Date = "03 March 2024";
    h.UWI = "UWI-0042";
    return h;
}

inline LasExportOptions EveryCurve()
{
    LasExportOptions o;
    o.useSpeed = o.useNaturalGamma = o.useTemp = true;
    o.useWindCps.fill(true);
    // Starts and ends pair up by index. The first window, 0.06 to 3.00, takes in all 250 channels
    // of a small block, so channels of 3 add up to 750.
    o.windStartCps = {0.06, 1.35, 0.06, 2.00, 0.50, 2.90};
    o.windEndCps = {3.00, 1.55, 0.07, 2.10, 0.60, 3.00};
    return o;
}

// A folder of its own for each test.
class LasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Names of parameterised tests contain slashes, so this can be several folders deep, which
        // is why create_directories makes the parents too.
        folder =
            std::filesystem::temp_directory_path() / ("zev_las_" + std::string(info->test_suite_name()) +
                                                      "_" + info->name() + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string PathOf(const std::string& name) const { return (folder / name).string(); }

    std::string WriteRun(const std::vector<FixtureRecord>& run, const std::string& name = "run.qvd") const
    {
        // Records lie back to back with nothing before or between them.
        Bytes bytes;
        for (const auto& r : run) {
            const Bytes rec = EncodeRunRecord(r);
            bytes.insert(bytes.end(), rec.begin(), rec.end());
        }
        return WriteBytes(bytes, name);
    }

    std::string WriteBytes(const Bytes& bytes, const std::string& name) const
    {
        const std::string path = PathOf(name);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    static std::string ReadText(const std::string& path)
    {
        // Binary mode keeps line ends as they are. A file that cannot be opened gives an empty
        // string.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static std::vector<LasTmpRecord> TmpRows(const std::string& path)
    {
        std::vector<LasTmpRecord> rows;
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(ReadTmpFile(path, rows));
        return rows;
    }

    std::filesystem::path folder;
};

} // namespace las_test
