/*
 * Checks what reopening a run file does to its tail before new records go behind it. A test writes
 * a file with a chosen ending, ResumeAndAppend opens it and adds two records, and GoodDepths reads
 * the result back from the start. An incomplete last record must be removed and reported, while a
 * complete one stays even if its checksum is wrong. A stacking run instead starts from an empty
 * file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StreamFixture.h"
#include "stream/RunFileReader.h"

namespace {

class RunFileAppend : public StreamTest
{
protected:
    // Reopens the run for recording and appends two records behind it.
    void ResumeAndAppend()
    {
        // The ASSERTs here leave just this helper; the calling test goes on and fails at its own
        // checks.
        RunDataFile& file = *theApp.pDataFile;
        ASSERT_TRUE(file.Open(dataPath, false, RunFileWholeRecordsEnd)) << file.LastError();
        ASSERT_EQ(file.WriteRecord(RunRecordBytes(3000, 1), false), RunDataFile::WriteResult::Ok);
        ASSERT_EQ(file.WriteRecord(RunRecordBytes(4000, 0), false), RunDataFile::WriteResult::Ok);
        file.Close();
    }

    // Returns the depths of the records that sum. `end` receives the result that stopped the
    // reading and `bad` the number of damaged records stepped over, so the caller can tell a clean
    // end from a cut one.
    std::vector<std::int32_t> GoodDepths(RunRead& end, std::int64_t& bad)
    {
        RunFileReader reader;
        EXPECT_TRUE(reader.Open(dataPath));
        std::vector<std::int32_t> depths;
        RunRecord record;
        bad = 0;
        while ((end = reader.Next(record)) == RunRead::Record || end == RunRead::BadChecksum) {
            if (end == RunRead::Record) {
                depths.push_back(record.head.depthMm);
            }
            bad += end == RunRead::BadChecksum ? 1 : 0;
        }
        return depths;
    }
};

TEST_F(RunFileAppend, RecordsAppendedBehindACutRecordReadBackWhole)
{
    struct Row
    {
        const char* where;
        std::uint8_t code;
        // Bytes left of the last record; must be less than its full length, as resize would
        // otherwise pad with zeros. With code 2 the checksum follows 24 + 1024 = 1048 bytes, so
        // 1050 cuts it after two.
        std::size_t keep;
    } rows[] = {
        {"inside the head", 1, 10},       {"behind the head", 1, 24},
        {"inside the block", 1, 300},     {"inside the second block", 10, 1800},
        {"inside the checksum", 2, 1050}, {"one byte of a record without block", 0, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.where);
        Bytes cut = RunRecordBytes(2000, row.code);
        cut.resize(row.keep);
        ASSERT_TRUE(WriteRunFile({RunRecordBytes(1000, 1), cut}));
        ResumeAndAppend();
        // ResumeAndAppend has closed the file by now: the count and the notice must outlast Close.
        EXPECT_EQ(theApp.pDataFile->CutBytes(), static_cast<std::int64_t>(row.keep));
        const std::string notice = theApp.pDataFile->CutNotice();
        EXPECT_NE(notice.find(dataPath), std::string::npos) << notice;
        EXPECT_NE(notice.find(std::to_string(row.keep) + " bytes"), std::string::npos) << notice;
        RunRead end{};
        std::int64_t bad = 0;
        EXPECT_EQ(GoodDepths(end, bad), (std::vector<std::int32_t>{1000, 3000, 4000}));
        EXPECT_EQ(end, RunRead::End);
        EXPECT_EQ(bad, 0);
    }
}

TEST_F(RunFileAppend, WholeRecordsAreNeverCut)
{
    struct Row
    {
        const char* what;
        std::vector<Bytes> pieces;
        std::vector<std::int32_t> depths;
        std::int64_t bad;
    } rows[] = {
        {"no file yet", {}, {3000, 4000}, 0},
        {"a clean end", {RunRecordBytes(1000, 1), RunRecordBytes(2000, 0)}, {1000, 2000, 3000, 4000}, 0},
        // A record that does not sum is still whole: the reader steps over it.
        {"a bad checksum in the last record",
         {RunRecordBytes(1000, 1),
          [] {
              Bytes b = RunRecordBytes(2000, 1);
              // Byte 100 lies in the spectrum block, behind the 24-byte head, so the record keeps
              // its length and just its sum is wrong.
              b[100] ^= 0x40;
              return b;
          }()},
         {1000, 3000, 4000},
         1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Clears the file the row before left, so that a row without pieces really starts with
        // none.
        std::filesystem::remove(dataPath);
        if (!row.pieces.empty()) {
            ASSERT_TRUE(WriteRunFile(row.pieces));
        }
        ResumeAndAppend();
        EXPECT_EQ(theApp.pDataFile->CutBytes(), 0);
        EXPECT_EQ(theApp.pDataFile->CutNotice(), "");
        RunRead end{};
        std::int64_t bad = 0;
        EXPECT_EQ(GoodDepths(end, bad), row.depths);
        EXPECT_EQ(end, RunRead::End);
        EXPECT_EQ(bad, row.bad);
    }
}

TEST_F(RunFileAppend, StackingRunStartsEmptyWithoutAWalk)
{
    // The five stray bytes would count as a cut tail in a normal resume; here the file is emptied
    // and CutBytes stays 0.
    ASSERT_TRUE(WriteRunFile({RunRecordBytes(1000, 1), Bytes(5, 0xFF)}));
    ASSERT_TRUE(theApp.pDataFile->Open(dataPath, true));
    EXPECT_EQ(theApp.pDataFile->CutBytes(), 0);
    theApp.pDataFile->Close();
    EXPECT_TRUE(FileBytes().empty());
}

} // namespace
