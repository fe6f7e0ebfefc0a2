/*
 * Checks RunFileReader against run files built byte by byte: whole, cut short, with a wrong
 * checksum or still growing. A table test writes its pieces through the fixture, opens a reader
 * and has Trace and Join turn the answers into one sentence to compare. Depths such as 1000 and
 * 2000 serve as record names, so a lost or repeated record shows in the text. The offsets rest on
 * the record sizes: 24 bytes of head and 4 of checksum make 28 without a block, 540 with code 1,
 * 1052 with code 2 and 2076 with code 10.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "StreamFixture.h"
#include "platform/MessageBoxRecorder.h"
#include "stream/RunFileReader.h"

namespace {

// The record comes by value, so the caller's bytes stay as they were. The length to keep must not
// exceed the record's, because resize would then pad with zeros instead of cutting.
Bytes Cut(Bytes record, std::size_t keep)
{
    record.resize(keep);
    return record;
}

// Byte 30 is byte 6 of the first block, behind the 24-byte head, so the head still tells the
// record's length and a reader can step over it. The record must have a block: one without is 28
// bytes long and has no byte 30.
Bytes BadSum(Bytes record)
{
    record[30] ^= 0x01;
    return record;
}

// What a reader meets from its position on, one word per read: the depth in
// mm of a good record, then "bad", "end", "cut" or "failed".
std::vector<std::string> Trace(RunFileReader& reader)
{
    std::vector<std::string> seen;
    RunRecord record;
    // A reader that keeps answering Record or BadChecksum without moving on would loop for ever.
    // The limit ends such a test with a wrong trace, so a run traced here must need no more than
    // 100 reads.
    for (int guard = 0; guard < 100; ++guard) {
        switch (reader.Next(record)) {
        case RunRead::Record:
            seen.push_back(std::to_string(record.head.depthMm));
            continue;
        case RunRead::BadChecksum:
            seen.push_back("bad");
            continue;
        case RunRead::End:
            seen.push_back("end");
            break;
        case RunRead::Cut:
            seen.push_back("cut");
            break;
        case RunRead::Failed:
            seen.push_back("failed");
            break;
        }
        // The break statements in the switch leave only the switch and arrive here, which ends the
        // loop after "end", "cut" or "failed". A good or bad record uses continue and never gets
        // here.
        break;
    }
    return seen;
}

std::string Join(const std::vector<std::string>& words)
{
    std::string text;
    for (const auto& w : words) {
        text += (text.empty() ? "" : " ") + w;
    }
    return text;
}

class RunFileReading : public StreamTest
{
protected:
    std::vector<std::string> TraceOf(const std::vector<Bytes>& pieces)
    {
        // The helper returns a value, so it has to use EXPECT_TRUE: the ASSERT macros return
        // without a value and compile only in void functions.
        EXPECT_TRUE(WriteRunFile(pieces));
        RunFileReader reader;
        EXPECT_TRUE(reader.Open(dataPath)) << reader.LastError();
        return Trace(reader);
    }
};

// The cut lengths follow the layout of a 540-byte record: 2 to 23 end in the head, 24 right behind
// it, 300 in the block and 538 in the checksum at 536 to 539. A cut record gives one "cut" and
// nothing of itself, while a bad checksum costs only its own record and reading goes on behind it.
TEST_F(RunFileReading, GivesEveryWholeRecordBeforeTheDamageAndNamesTheEnd)
{
    const Bytes small = RunRecordBytes(1000, 1);
    struct Row
    {
        const char* what;
        std::vector<Bytes> pieces;
        const char* seen;
    } rows[] = {
        {"whole run, all four sizes",
         {small, RunRecordBytes(2000, 0), RunRecordBytes(3000, 2), RunRecordBytes(4000, 10)},
         "1000 2000 3000 4000 end"},
        {"a record without block among 512-byte ones",
         {small, RunRecordBytes(2000, 0), RunRecordBytes(3000, 1)},
         "1000 2000 3000 end"},
        {"empty file", {}, "end"},
        {"cut inside the depth", {small, Cut(RunRecordBytes(2000, 1), 2)}, "1000 cut"},
        {"cut inside the elapsed time", {small, Cut(RunRecordBytes(2000, 1), 8)}, "1000 cut"},
        {"cut before the spectrum code", {small, Cut(RunRecordBytes(2000, 1), 23)}, "1000 cut"},
        {"cut behind the head", {small, Cut(RunRecordBytes(2000, 1), 24)}, "1000 cut"},
        {"cut inside the block", {small, Cut(RunRecordBytes(2000, 1), 300)}, "1000 cut"},
        {"cut inside the second block", {small, Cut(RunRecordBytes(2000, 10), 1500)}, "1000 cut"},
        {"cut inside the checksum", {small, Cut(RunRecordBytes(2000, 1), 538)}, "1000 cut"},
        {"bad checksum mid-file",
         {small, BadSum(RunRecordBytes(2000, 1)), RunRecordBytes(3000, 0)},
         "1000 bad 3000 end"},
        {"bad checksum in the last record", {small, BadSum(RunRecordBytes(2000, 2))}, "1000 bad end"},
        // 0xFF heads announce no block: three 28-byte records that do not
        // sum, then 16 bytes too few for a head.
        {"garbage", {Bytes(100, 0xFF)}, "bad bad bad cut"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Join(TraceOf(row.pieces)), row.seen) << row.what;
    }
}

// The file is only ever shortened, from 1620 bytes down to 0, so it stays a true prefix of the run
// without being written again. The record ends are 540, 568 and 1620.
TEST_F(RunFileReading, EveryCutOfARunGivesTheRecordsWhollyInsideIt)
{
    const std::vector<Bytes> records = {RunRecordBytes(1000, 1), RunRecordBytes(2000, 0),
                                        RunRecordBytes(3000, 2)};
    Bytes whole;
    std::vector<std::size_t> ends;
    for (const auto& r : records) {
        whole.insert(whole.end(), r.begin(), r.end());
        ends.push_back(whole.size());
    }
    ASSERT_TRUE(WriteRunFile({whole}));
    for (std::size_t keep = whole.size() + 1; keep-- > 0;) {
        std::filesystem::resize_file(dataPath, keep);
        std::vector<std::string> expected;
        std::size_t wholeEnd = 0;
        // With keep at 600 the ends 540 and 568 fit, so the trace must be 1000, 2000, "cut" and
        // wholeEnd is 568. With keep at 568 the last word is "end" instead. An empty file leaves
        // wholeEnd at 0, equal to keep, and so counts as "end" too.
        for (std::size_t i = 0; i < ends.size() && ends[i] <= keep; ++i) {
            expected.push_back(std::to_string((i + 1) * 1000));
            wholeEnd = ends[i];
        }
        expected.push_back(wholeEnd == keep ? "end" : "cut");
        RunFileReader reader;
        ASSERT_TRUE(reader.Open(dataPath));
        ASSERT_EQ(Trace(reader), expected) << "cut after " << keep << " bytes";
        // After a cut the position stays at the end of the last whole record and not at the end of
        // the file. Reading a run that is still growing depends on this.
        ASSERT_EQ(reader.Position(), static_cast<std::int64_t>(wholeEnd)) << keep;
        const RunFileWalk walk = reader.Walk();
        // The last expected word is "end" or "cut" and stands for no record, hence the minus one.
        ASSERT_EQ(walk.records, static_cast<std::int64_t>(expected.size() - 1)) << keep;
        ASSERT_EQ(walk.wholeEnd, static_cast<std::int64_t>(wholeEnd)) << keep;
        ASSERT_EQ(walk.end, wholeEnd == keep ? RunRead::End : RunRead::Cut) << keep;
    }
}

// A run as written and what a reader meets in it, one word per read.
struct RunCase
{
    const char* what;
    std::vector<Bytes> pieces;
    const char* seen;
};

Bytes Joined(const std::vector<Bytes>& records)
{
    Bytes whole;
    for (const auto& r : records) {
        whole.insert(whole.end(), r.begin(), r.end());
    }
    return whole;
}

// The reader refills its buffer from the start of the record that does not
// fit, so reads from the smallest allowed size up to the whole run's length
// put the buffer's end at every byte of every record.
TEST_F(RunFileReading, EveryReadSizeGivesTheSameRecordsAndTheSameDamage)
{
    const Bytes small = RunRecordBytes(1000, 1);
    const RunCase rows[] = {
        {"whole run, all four sizes",
         {small, RunRecordBytes(2000, 0), RunRecordBytes(3000, 2), RunRecordBytes(4000, 10),
          RunRecordBytes(5000, 1), RunRecordBytes(6000, 0)},
         "1000 2000 3000 4000 5000 6000 end"},
        {"bad checksums mid-file and last",
         {small, BadSum(RunRecordBytes(2000, 10)), RunRecordBytes(3000, 0), RunRecordBytes(4000, 2),
          BadSum(RunRecordBytes(5000, 1))},
         "1000 bad 3000 4000 bad end"},
        {"cut in the second block",
         {small, RunRecordBytes(2000, 2), RunRecordBytes(3000, 0), Cut(RunRecordBytes(4000, 10), 1500)},
         "1000 2000 3000 cut"},
        {"cut in a head",
         {small, RunRecordBytes(2000, 10), Cut(RunRecordBytes(3000, 1), 20)},
         "1000 2000 cut"},
    };
    for (const auto& row : rows) {
        ASSERT_TRUE(WriteRunFile(row.pieces));
        const std::size_t length = Joined(row.pieces).size();
        // Both bounds are included, so a run of 4264 bytes, as in the first row, is read by 4265
        // readers. The largest size exceeds the whole file.
        for (std::size_t read = kMaxRecordBytes; read <= kMaxRecordBytes + length; ++read) {
            RunFileReader reader(read);
            ASSERT_TRUE(reader.Open(dataPath));
            ASSERT_EQ(Join(Trace(reader)), row.seen) << row.what << ", reads of " << read << " bytes";
        }
    }
}

// The file first holds only the bytes before the split, then the rest is appended while the same
// reader stays open. Split at 600, the first trace gives 1000, 2000 and "cut"; the second must
// begin again at byte 568 and give 3000, 4000 and "end". A reader that kept its end state or its
// stale buffer would fail here.
TEST_F(RunFileReading, AReaderOnARunBeingRecordedReadsEveryRecordAsItArrives)
{
    const std::vector<Bytes> records = {RunRecordBytes(1000, 1), RunRecordBytes(2000, 0),
                                        RunRecordBytes(3000, 10), RunRecordBytes(4000, 2)};
    const Bytes whole = Joined(records);
    for (const std::size_t read : {kMaxRecordBytes, kRunFileLargestRead}) {
        for (std::size_t split = 0; split <= whole.size(); ++split) {
            ASSERT_TRUE(
                WriteRunFile({Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(split))}));
            RunFileReader reader(read);
            ASSERT_TRUE(reader.Open(dataPath));
            std::vector<std::string> seen = Trace(reader);
            const std::string stop = seen.back();
            seen.pop_back();
            {
                // The inner scope closes the stream, and so flushes the bytes to the file, before
                // the reader goes on.
                std::ofstream out(dataPath, std::ios::binary | std::ios::app);
                out.write(reinterpret_cast<const char*>(whole.data() + split),
                          static_cast<std::streamsize>(whole.size() - split));
            }
            const std::vector<std::string> rest = Trace(reader);
            seen.insert(seen.end(), rest.begin(), rest.end());
            ASSERT_EQ(Join(seen), "1000 2000 3000 4000 end") << "split at " << split << ", reads of " << read;
            ASSERT_TRUE(stop == "end" || stop == "cut") << stop;
        }
    }
}

// Skip reports the record of depth 3000 as good although its sum is wrong, where Next would answer
// BadChecksum. A cut is still noticed, because the record's length must fit into the file.
TEST_F(RunFileReading, SkipStepsOverRecordsLikeNextWithoutCheckingThem)
{
    const Bytes small = RunRecordBytes(1000, 1);
    const RunCase rows[] = {
        {"all four sizes, one with a bad checksum",
         {small, RunRecordBytes(2000, 0), BadSum(RunRecordBytes(3000, 10)), RunRecordBytes(4000, 2)},
         "1000 2000 3000 4000 end"},
        {"cut in the block", {small, Cut(RunRecordBytes(2000, 2), 700)}, "1000 cut"},
        {"cut in the head", {small, Cut(RunRecordBytes(2000, 1), 12)}, "1000 cut"},
    };
    for (const auto& row : rows) {
        ASSERT_TRUE(WriteRunFile(row.pieces));
        RunFileReader reader(kMaxRecordBytes);
        ASSERT_TRUE(reader.Open(dataPath));
        std::vector<std::string> seen;
        RunRecord record;
        RunRead result;
        while ((result = reader.Skip(record)) == RunRead::Record) {
            seen.push_back(std::to_string(record.head.depthMm));
            ASSERT_EQ(reader.Position(), record.start + static_cast<std::int64_t>(record.length));
        }
        seen.push_back(result == RunRead::End ? "end" : result == RunRead::Cut ? "cut" : "other");
        EXPECT_EQ(Join(seen), row.seen) << row.what;
    }
}

// Two readers take the same file in step, one through each form of Next, and must agree on the
// result and the position at every read. The five reads give two records, a bad checksum, a record
// and a cut.
TEST_F(RunFileReading, TheCallersBuffersGetWhatARecordOfItsOwnGets)
{
    ASSERT_TRUE(WriteRunFile({RunRecordBytes(1000, 10, 1000, 42), RunRecordBytes(2000, 0),
                              BadSum(RunRecordBytes(3000, 2)), RunRecordBytes(4000, 1),
                              Cut(RunRecordBytes(5000, 1), 100)}));
    RunFileReader own(kMaxRecordBytes), callers(kMaxRecordBytes);
    ASSERT_TRUE(own.Open(dataPath));
    ASSERT_TRUE(callers.Open(dataPath));
    RunRecord record;
    DataRecord head;
    Bytes block1(kLargeBlockBytes), block2(kLargeBlockBytes);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const RunRead expected = own.Next(record);
        ASSERT_EQ(callers.Next(head, block1, block2), expected);
        ASSERT_EQ(callers.Position(), own.Position());
        if (expected != RunRead::Record) {
            continue;
        }
        EXPECT_EQ(head.depthMm, record.head.depthMm);
        // The caller's buffers have a fixed size, so only as many leading bytes are compared as
        // the record's own block holds. For a missing block that is zero bytes, and the comparison
        // holds trivially.
        EXPECT_EQ(Bytes(block1.begin(), block1.begin() + static_cast<std::ptrdiff_t>(record.Block(0).size())),
                  Bytes(record.Block(0).begin(), record.Block(0).end()));
        EXPECT_EQ(Bytes(block2.begin(), block2.begin() + static_cast<std::ptrdiff_t>(record.Block(1).size())),
                  Bytes(record.Block(1).begin(), record.Block(1).end()));
    }
    // Asking again after a cut gives the cut again, since the position has not moved.
    EXPECT_EQ(callers.Next(head, block1, block2), RunRead::Cut);
}

// The first record is looked at only after the second has been read, so a block that merely
// pointed into a buffer the reader uses again could show other bytes by then.
TEST_F(RunFileReading, RecordCarriesItsBlocksInBuffersOfItsOwn)
{
    ASSERT_TRUE(WriteRunFile({RunRecordBytes(4000, 10, 1000, 42), RunRecordBytes(5000, 0)}));
    RunFileReader reader;
    ASSERT_TRUE(reader.Open(dataPath));
    RunRecord first;
    ASSERT_EQ(reader.Next(first), RunRead::Record);
    RunRecord second;
    ASSERT_EQ(reader.Next(second), RunRead::Record);
    EXPECT_EQ(first.start, 0);
    EXPECT_EQ(first.length, 2076u);
    EXPECT_EQ(first.blockCount, 2);
    Bytes expected = SampleBlock512(42);
    expected.resize(1024, 0x11);
    EXPECT_EQ(Bytes(first.Block(0).begin(), first.Block(0).end()), expected);
    EXPECT_EQ(Bytes(first.Block(1).begin(), first.Block(1).end()), expected);
    EXPECT_TRUE(first.Block(2).empty());
    EXPECT_EQ(second.start, 2076);
    EXPECT_EQ(second.length, 28u);
    EXPECT_TRUE(second.Block(0).empty()) << "a record without a block shows none";
    EXPECT_DOUBLE_EQ(second.head.DepthMetres(), 5.0);
}

// One record is read before the walk, yet the walk counts from the start of the file: four whole
// records, the one with the bad checksum included. The 100 bytes of the cut fifth record lie
// behind wholeEnd and do not count.
TEST_F(RunFileReading, WalkCountsRecordsOfDifferentSizes)
{
    // Dividing the size by the first record's length would give 2.
    ASSERT_TRUE(WriteRunFile({RunRecordBytes(1000, 1), RunRecordBytes(2000, 0), RunRecordBytes(3000, 0),
                              BadSum(RunRecordBytes(4000, 1)), Cut(RunRecordBytes(5000, 1), 100)}));
    RunFileReader reader;
    ASSERT_TRUE(reader.Open(dataPath));
    RunRecord record;
    ASSERT_EQ(reader.Next(record), RunRead::Record);
    const RunFileWalk walk = reader.Walk();
    EXPECT_EQ(walk.records, 4);
    EXPECT_EQ(walk.badRecords, 1);
    EXPECT_EQ(walk.lastRecordStart, 540 + 28 + 28);
    EXPECT_EQ(walk.wholeEnd, 540 + 28 + 28 + 540);
    EXPECT_EQ(walk.end, RunRead::Cut);
    EXPECT_EQ(reader.Position(), 540) << "a walk leaves the position alone";
}

// Record numbers start at 0 and the starts are 0, 540 and 568. The number just past the last
// record, 3, is allowed and means the end at 1620; likewise Seek accepts 1620 and refuses 1621.
TEST_F(RunFileReading, SeeksToRecordStartsAndRefusesPlacesOutsideTheFile)
{
    ASSERT_TRUE(WriteRunFile({RunRecordBytes(1000, 1), RunRecordBytes(2000, 0), RunRecordBytes(3000, 2)}));
    RunFileReader reader;
    ASSERT_TRUE(reader.Open(dataPath));
    RunRecord record;
    ASSERT_TRUE(reader.SeekToRecord(2));
    EXPECT_EQ(reader.Position(), 568);
    ASSERT_EQ(reader.Next(record), RunRead::Record);
    EXPECT_EQ(record.head.depthMm, 3000);
    EXPECT_TRUE(reader.SeekToRecord(3)) << "the end of the last record";
    EXPECT_FALSE(reader.SeekToRecord(4));
    EXPECT_FALSE(reader.SeekToRecord(-1));
    EXPECT_EQ(reader.Position(), 1620) << "a refused seek keeps the position";

    ASSERT_TRUE(reader.Seek(540));
    ASSERT_EQ(reader.Next(record), RunRead::Record);
    EXPECT_EQ(record.head.depthMm, 2000);
    EXPECT_FALSE(reader.Seek(-1));
    EXPECT_FALSE(reader.Seek(1621));
    EXPECT_EQ(reader.Position(), 568);
    ASSERT_TRUE(reader.Seek(1620));
    EXPECT_EQ(reader.Next(record), RunRead::End);

    reader.Rewind();
    ASSERT_EQ(reader.Next(record), RunRead::Record);
    EXPECT_EQ(record.head.depthMm, 1000);
}

TEST_F(RunFileReading, TwoReadersKeepTheirOwnPositions)
{
    ASSERT_TRUE(WriteRunFile({RunRecordBytes(1000, 1), RunRecordBytes(2000, 0), RunRecordBytes(3000, 2)}));
    RunFileReader player, exporter;
    ASSERT_TRUE(player.Open(dataPath));
    ASSERT_TRUE(exporter.Open(dataPath));
    RunRecord record;
    ASSERT_EQ(player.Next(record), RunRead::Record);
    ASSERT_EQ(player.Next(record), RunRead::Record);
    ASSERT_EQ(exporter.Next(record), RunRead::Record);
    EXPECT_EQ(player.Position(), 568);
    EXPECT_EQ(exporter.Position(), 540);
    // The replay line reader opens a reader of its own and moves neither.
    MessageBoxRecorder boxes;
    CToolsStream stream;
    std::vector<std::uint8_t> block1(16 * 1024), block2(16 * 1024), block3(16 * 1024);
    ASSERT_TRUE(stream.ReadDataLineInFileZEV(0, block1, block2, block3));
    EXPECT_EQ(Join(Trace(player)), "3000 end");
    EXPECT_EQ(Join(Trace(exporter)), "2000 3000 end");
}

// On Linux a directory can be opened for reading, and only the read itself fails. That gives a
// read error without a damaged disk.
TEST_F(RunFileReading, FailedReadIsToldApartFromEndAndCut)
{
    // A folder opens but refuses every read, whatever the reader's read size.
    for (const std::size_t read : {kMaxRecordBytes, kRunFileLargestRead}) {
        RunFileReader reader(read);
        ASSERT_TRUE(reader.Open(folder.string()));
        EXPECT_EQ(Join(Trace(reader)), "failed");
    }
    RunFileReader reader;
    ASSERT_TRUE(reader.Open(folder.string()));
    RunRecord record;
    EXPECT_EQ(reader.Next(record), RunRead::Failed);
    EXPECT_EQ(reader.LastError(), "Is a directory");
    EXPECT_EQ(reader.Position(), 0);
    EXPECT_EQ(reader.Walk().end, RunRead::Failed);
    EXPECT_FALSE(RunFileWholeRecordsEnd(folder.string()).has_value());
}

// Read system calls of this process so far, as the kernel counts them.
std::int64_t SystemReads()
{
    // The kernel writes one "name: value" pair to a line, which the loop takes as a word and a
    // number. The count covers the whole process, so only the difference between two calls means
    // something, and it includes the few reads made here. If the file or the key is missing, the
    // result is -1.
    std::ifstream io("/proc/self/io");
    std::string key;
    std::int64_t value = 0;
    while (io >> key >> value) {
        if (key == "syscr:") {
            return value;
        }
    }
    return -1;
}

TEST_F(RunFileReading, ALongRunIsReadInFewLargeReads)
{
    // 4000 records of every size: about 2.3 MB.
    std::vector<Bytes> records;
    const std::uint8_t codes[] = {1, 0, 2, 10};
    for (int i = 0; i < 4000; ++i) {
        records.push_back(RunRecordBytes(1000 * i, codes[i % 4]));
    }
    ASSERT_TRUE(WriteRunFile(records));
    RunFileReader reader;
    ASSERT_TRUE(reader.Open(dataPath));
    const std::int64_t before = SystemReads();
    ASSERT_GE(before, 0) << "the kernel does not count reads here";
    RunRecord record;
    int read = 0;
    while (reader.Next(record) == RunRead::Record) {
        // Depths rise by 1000 from record to record, so comparing each with the running count also
        // proves that none is lost, repeated or out of order. The macro evaluates its arguments
        // once, which makes the increment inside it correct.
        ASSERT_EQ(record.head.depthMm, 1000 * read++);
    }
    EXPECT_EQ(read, 4000);
    // One read per record or per field would be thousands.
    EXPECT_LT(SystemReads() - before, 40);
}

// SetUp leaves the test folder empty, so the run file does not exist until a test writes it. A
// read after the failed open must answer Failed and not End, or a missing run would look like an
// empty one.
TEST_F(RunFileReading, MissingFileGivesTheSystemsReason)
{
    RunFileReader reader;
    EXPECT_FALSE(reader.Open(dataPath));
    EXPECT_EQ(reader.LastError(), "No such file or directory");
    RunRecord record;
    EXPECT_EQ(reader.Next(record), RunRead::Failed);
    EXPECT_FALSE(RunFileWholeRecordsEnd(dataPath).has_value());
}

} // namespace
