#include <gtest/gtest.h>

#include "StreamFixture.h"

namespace {

class StatusFrameCount : public StreamTest
{
protected:
    RecordingSinks sinks;
    CToolsStream stream{sinks.All()};
};

// The power sequences wait for any frame after their command: status frames
// count apart from data frames, and a damaged one brings no news.
TEST_F(StatusFrameCount, EveryGoodStatusFrameAdvancesItsOwnCount)
{
    const LoggerReadback before = SnapshotReadback();
    Bytes status = StatusRecord(0x00, 0, 0);
    ResumStatus(status);
    stream.DecodeStatusFrame(status);
    stream.DecodeStatusFrame(status);
    Bytes damaged = status;
    damaged.back() ^= 0x01;
    stream.DecodeStatusFrame(damaged);
    stream.DecodeDepthFrame(DepthRecord(12, 100, 0));

    const LoggerReadback after = SnapshotReadback();
    EXPECT_EQ(after.statusFrameSeq - before.statusFrameSeq, 2u);
    EXPECT_EQ(after.dataFrameSeq - before.dataFrameSeq, 1u);
}

} // namespace
