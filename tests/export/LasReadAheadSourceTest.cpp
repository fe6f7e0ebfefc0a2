/*
 * Checks that reading a run ahead on another thread looks to the caller just like reading the
 * source directly, and that the thread is gone once the read-ahead is destroyed. Both tests use an
 * in-memory source, which must outlive the read-ahead built on it and must not be read by the test
 * meanwhile.
 */
#include <gtest/gtest.h>

#include "LasFixture.h"
#include "export/LasReadAheadSource.h"

namespace las_test {
namespace {

TEST(LasReadAhead, GivesTheSourcesRecordsInOrderThenHowTheRunEndedForGood)
{
    // More records than are read ahead at once, each with its own block.
    std::vector<FixtureRecord> run = EvenRun(10000, 10, 3000);
    // A large block followed by a record with none makes the size change in mid-run, so a block
    // kept with the wrong record would show.
    run[1500].block = SpectrumBlock(7, kLargeBlockBytes);
    run[1501].block.clear();
    for (const RecordReadResult ending : {RecordReadResult::End, RecordReadResult::Cut,
                                          RecordReadResult::BadChecksum, RecordReadResult::ReadFailed}) {
        // Made anew for each ending, because a source cannot be rewound.
        MemoryRunSource source(run, ending);
        LasReadAheadSource ahead(source);
        DataRecord record;
        Bytes block1(kLargeBlockBytes), block2(kLargeBlockBytes);
        for (std::size_t i = 0; i < run.size(); ++i) {
            ASSERT_EQ(ahead.Next(record, block1, block2), RecordReadResult::Record) << i;
            ASSERT_EQ(record.depthMm, run[i].depthMm) << i;
            ASSERT_EQ(record.nGamma, run[i].nGamma) << i;
            ASSERT_TRUE(std::equal(run[i].block.begin(), run[i].block.end(), block1.begin())) << i;
        }
        EXPECT_EQ(ahead.Next(record, block1, block2), ending);
        // Asked twice: the ending must stay, not turn into another result.
        EXPECT_EQ(ahead.Next(record, block1, block2), ending);
    }
}

TEST(LasReadAhead, ACallerThatStopsEarlyLeavesNoReaderBehind)
{
    MemoryRunSource source(EvenRun(10000, 10, 5000));
    {
        // The inner scope destroys the read-ahead with most of the 5000 records not yet taken, so
        // it has to stop its reader rather than wait for the run's end. The read below gives a
        // record only if the source was not drained.
        LasReadAheadSource ahead(source);
        DataRecord record;
        Bytes block1(kLargeBlockBytes), block2(kLargeBlockBytes);
        ASSERT_EQ(ahead.Next(record, block1, block2), RecordReadResult::Record);
    }
    // The reader thread ended with the read-ahead: the source is the
    // caller's again.
    DataRecord record;
    Bytes block1(kLargeBlockBytes), block2(kLargeBlockBytes);
    EXPECT_EQ(source.Next(record, block1, block2), RecordReadResult::Record);
}

} // namespace
} // namespace las_test
