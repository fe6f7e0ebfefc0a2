// The demo run recorded from the emulator: what it holds when read back with
// the program's own readers, that it comes out the same every time, and that
// the read-back check refuses a damaged run.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "DemoRecorder.h"
#include "DemoRunCheck.h"
#include "DemoRunPlan.h"
#include "app/ZEV.h"
#include "header/Header.h"
#include "settings/Ini.h"
#include "stream/DataRecord.h"
#include "stream/ToolsStream.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Gives an empty vector when the file can't be opened, so a missing file doesn't stop the test
// here.
Bytes FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Truncates first, so that data shortened by a damage row leaves no old bytes behind it.
void WriteBytes(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Three metres: long enough for every kind of frame, short enough to be quick.
DemoRunPlan ShortPlan()
{
    DemoRunPlan plan;
    plan.presetDepth = 9.0;
    plan.startDepth = 10.0;
    // With a step of 10 cm this gives 31 records: 30 steps and the one at the start.
    plan.endDepth = 13.0;
    plan.winchSpeed = 6.0;
    plan.depthInterval = 10;
    plan.runName = "short_run";
    return plan;
}

// Gives each test an empty folder and runs the recorder and the check on it. The paths come from
// the plan's file names, so Record and Check must get the same plan.
class DemoRunTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps test programs running at once apart. The name of a table test holds
        // a slash, as in FailsTheCheck/3, so this path can be two levels deep and needs
        // create_directories.
        folder = fs::temp_directory_path() / ("zev_demo_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        // The data file object hangs on the global theApp, not on the fixture, so it is closed
        // here before its folder goes.
        theApp.pDataFile->Close();
        fs::remove_all(folder);
    }

    // Keeps the recorder's message in `error`, since the recorder itself is gone once this
    // returns.
    bool Record(const DemoRunPlan& plan, const fs::path& where)
    {
        DemoRecorder recorder(ZEV_EMULATOR_FOLDER);
        const bool ok = recorder.Record(plan, where.string());
        error = recorder.Error();
        return ok;
    }

    fs::path DataPath(const DemoRunPlan& plan) const { return folder / plan.DataFileName(); }
    fs::path HeaderPath(const DemoRunPlan& plan) const { return folder / plan.HeaderFileName(); }

    bool Check(const DemoRunPlan& plan, std::string& problem)
    {
        DemoRunSummary summary;
        return CheckDemoRun(DataPath(plan).string(), HeaderPath(plan).string(), plan, summary, problem);
    }

    fs::path folder;
    std::string error;
};

// The records as the program's record reader gives them, read here without
// the check, so that a check that passes everything cannot hide a bad run.
std::vector<DataRecord> ReadRecords(const fs::path& path, int& badRecords)
{
    std::vector<DataRecord> records;
    badRecords = 0;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return records;
    }
    CToolsStream reader;
    Bytes b1(kLargeBlockBytes), b2(kLargeBlockBytes);
    const auto size = static_cast<std::int64_t>(fs::file_size(path));
    // The comma expression stores the offset of the next record in the global run state before
    // each read, then compares it with the file size, so the loop ends without reading past the
    // last record.
    while (theApp.run.readPos = std::ftell(file), theApp.run.readPos < size) {
        DataRecord record;
        // After a failed record the start of the next is unknown, so reading stops and badRecords
        // is at most 1.
        if (reader.ReadRecord(file, record, b1, b2) < 0) {
            ++badRecords;
            break;
        }
        records.push_back(record);
    }
    std::fclose(file);
    return records;
}

TEST_F(DemoRunTest, RecordsEveryStepDownwardsWithGoodSums)
{
    const DemoRunPlan plan = ShortPlan();
    ASSERT_TRUE(Record(plan, folder)) << error;

    int bad = 0;
    const std::vector<DataRecord> records = ReadRecords(DataPath(plan), bad);
    EXPECT_EQ(bad, 0);
    ASSERT_EQ(records.size(), 31u);
    EXPECT_EQ(fs::file_size(DataPath(plan)), 31u * RecordBytesFor(1));
    for (std::size_t i = 0; i < records.size(); ++i) {
        // In millimetres: the last record, i = 30, lies at 13000.
        EXPECT_EQ(records[i].depthMm, 10000 + static_cast<std::int32_t>(i) * 100) << i;
        EXPECT_EQ(records[i].spectrumCode, 1) << i;
        // Hundredths of a metre per minute: 6.0 gives 600.
        EXPECT_EQ(records[i].speed100, 600) << i;
        EXPECT_GT(records[i].nGamma, 0) << i;
    }
    // One step of 10 cm at 6 m/min is a second of the emulator's clock, not
    // of the time the recording took.
    EXPECT_EQ(records.front().elapsedMs, 0u);
    EXPECT_NEAR(records.back().elapsedMs, 30000.0, 100.0);

    std::string problem;
    EXPECT_TRUE(Check(plan, problem)) << problem;
}

TEST_F(DemoRunTest, HeaderIsADownRunWithThePatchedStartAndEnd)
{
    const DemoRunPlan plan = ShortPlan();
    ASSERT_TRUE(Record(plan, folder)) << error;
    int bad = 0;
    const std::vector<DataRecord> records = ReadRecords(DataPath(plan), bad);
    ASSERT_FALSE(records.empty());

    CHeader header;
    // A true result is taken as a failed read; stopping keeps the comparisons below off values
    // left from before.
    ASSERT_FALSE(header.ReadHeaderFile(HeaderPath(plan).string()));
    const WellHeaderBlock h = SnapshotWellHeader();
    EXPECT_EQ(h.RecMode, 12);
    EXPECT_EQ(h.LogMode, 12);
    EXPECT_EQ(h.step, 10);
    EXPECT_EQ(h.Startdepth, 10000);
    EXPECT_EQ(h.EndDepth, 13000);
    EXPECT_EQ(h.StartTime, 0);
    // The end time must be that of the last record, in milliseconds, which is why the records are
    // read first.
    EXPECT_EQ(h.EndTime, static_cast<std::int32_t>(records.back().elapsedMs));
    EXPECT_FALSE(h.Wellname.empty());
    CIni ini(HeaderPath(plan).string(), 1);
    EXPECT_EQ(ini.GetString(std::string("File1"), std::string("FileName"), ""), "short_run.qvd");
}

TEST_F(DemoRunTest, SameRunEveryTimeAndAnEarlierOneIsReplaced)
{
    const DemoRunPlan plan = ShortPlan();
    ASSERT_TRUE(Record(plan, folder)) << error;
    const Bytes firstData = FileBytes(DataPath(plan));
    const Bytes firstHeader = FileBytes(HeaderPath(plan));
    // Into the same folder: the data file is opened for appending, as every
    // recording opens it, so a run left behind must not grow.
    ASSERT_TRUE(Record(plan, folder)) << error;
    EXPECT_EQ(FileBytes(DataPath(plan)), firstData);
    EXPECT_EQ(FileBytes(HeaderPath(plan)), firstHeader);
}

// The values that replace those of ShortPlan(): depths in metres, the speed in metres per minute
// and the interval in centimetres.
struct PlanRow
{
    const char* what;
    double preset, start, end, speed;
    std::uint16_t interval;
};

// GoogleTest finds this by argument type and prints the row's name in a failure message, in place
// of raw bytes.
void PrintTo(const PlanRow& row, std::ostream* os)
{
    *os << row.what;
}

class DemoPlanRefused : public DemoRunTest, public testing::WithParamInterface<PlanRow>
{
};

TEST_P(DemoPlanRefused, WritesNothing)
{
    const PlanRow& row = GetParam();
    DemoRunPlan plan = ShortPlan();
    plan.presetDepth = row.preset;
    plan.startDepth = row.start;
    plan.endDepth = row.end;
    plan.winchSpeed = row.speed;
    plan.depthInterval = row.interval;
    EXPECT_FALSE(plan.Problem().empty());
    EXPECT_FALSE(Record(plan, folder));
    // The message must mention the plan, so a recording that fails for another reason doesn't
    // pass.
    EXPECT_NE(error.find("plan"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(DataPath(plan)));
    EXPECT_FALSE(fs::exists(HeaderPath(plan)));
}

INSTANTIATE_TEST_SUITE_P(Table, DemoPlanRefused,
                         testing::Values(PlanRow{"winch standing", 9.0, 10.0, 13.0, 0.0, 10},
                                         PlanRow{"winch going up", 9.0, 10.0, 13.0, -6.0, 10},
                                         PlanRow{"no step", 9.0, 10.0, 13.0, 6.0, 0},
                                         PlanRow{"winch too fast for the step", 9.0, 10.0, 13.0, 30.0, 10},
                                         PlanRow{"preset only one step above", 9.9, 10.0, 13.0, 6.0, 10},
                                         PlanRow{"end above start", 9.0, 13.0, 10.0, 6.0, 10},
                                         PlanRow{"preset below the start", 11.0, 10.0, 13.0, 6.0, 10},
                                         PlanRow{"start off the grid", 9.0, 10.05, 13.0, 6.0, 10},
                                         PlanRow{"end off the grid", 9.0, 10.0, 13.04, 6.0, 10}));

// A good run, damaged one way, must fail the read-back check.
struct DamageRow
{
    const char* what;
    // Gets the data bytes to change in memory and the header's path to change on disk. It is a
    // plain function pointer, so a row's lambda can't capture anything.
    void (*damage)(Bytes& data, fs::path header);
};

void PrintTo(const DamageRow& row, std::ostream* os)
{
    *os << row.what;
}

class DemoRunDamaged : public DemoRunTest, public testing::WithParamInterface<DamageRow>
{
};

TEST_P(DemoRunDamaged, FailsTheCheck)
{
    const DemoRunPlan plan = ShortPlan();
    ASSERT_TRUE(Record(plan, folder)) << error;
    std::string problem;
    // The run must pass undamaged first, or the failure below would prove nothing about the
    // damage.
    ASSERT_TRUE(Check(plan, problem)) << problem;

    Bytes data = FileBytes(DataPath(plan));
    GetParam().damage(data, HeaderPath(plan));
    // A row that damages just the header gets its data back unchanged.
    WriteBytes(DataPath(plan), data);
    EXPECT_FALSE(Check(plan, problem));
    EXPECT_FALSE(problem.empty());
}

// The byte length of a record in this run: record i, counted from 0, starts at i * kRecord, so the
// tenth starts at 4860.
constexpr std::size_t kRecord = 540;

void PatchHeader(const fs::path& header, const char* key, int value)
{
    CIni ini(header.string(), 1);
    ini.WriteInt(std::string("WellInfo"), key, value);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DemoRunDamaged,
    testing::Values(
        DamageRow{"a channel of the tenth record changed",
                  [](Bytes& d, fs::path) { d[9 * kRecord + 100] ^= 0x01; }},
        DamageRow{"the last record cut", [](Bytes& d, fs::path) { d.resize(d.size() - 10); }},
        DamageRow{"a record missing in the middle",
                  [](Bytes& d, fs::path) { d.erase(d.begin() + 5 * kRecord, d.begin() + 6 * kRecord); }},
        DamageRow{"two records swapped",
                  [](Bytes& d, fs::path) {
                      // Exchanges the fourth and fifth records, which leaves the file size and the
                      // contents of each record as they were.
                      std::swap_ranges(d.begin() + 3 * kRecord, d.begin() + 4 * kRecord,
                                       d.begin() + 4 * kRecord);
                  }},
        DamageRow{"a record twice",
                  [](Bytes& d, fs::path) {
                      // A copy first, since insert must not be given a range of the vector it
                      // grows.
                      const Bytes copy(d.begin() + 7 * kRecord, d.begin() + 8 * kRecord);
                      d.insert(d.begin() + 8 * kRecord, copy.begin(), copy.end());
                  }},
        DamageRow{"header missing", [](Bytes&, fs::path h) { fs::remove(h); }},
        DamageRow{"header end depth off by a step",
                  [](Bytes&, fs::path h) { PatchHeader(h, "EndDepth", 12900); }},
        DamageRow{"header written as a time run", [](Bytes&, fs::path h) { PatchHeader(h, "LogMode", 10); }},
        DamageRow{"header end time lost", [](Bytes&, fs::path h) { PatchHeader(h, "EndTime", 0); }}));

} // namespace
