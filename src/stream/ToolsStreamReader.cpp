/*
 * Reads single records of a run data file and hands on their contents. ReadDataLineInFileZEV opens
 * the file anew for each call, reads one record at the asked position, stores where the next read
 * starts, copies the record's blocks and then has ShowReplayRecord publish its values.
 * ShowReplayRecord is the one place here that turns a record into shared acquisition state, which
 * it changes under the blocks lock. ReadRecord is a separate path for a file the caller has open:
 * it moves the stored read position and decodes the bytes, but publishes no values.
 */
#include <algorithm>
#include <array>
#include <cstdio>
#include <mutex>

#include "app/ZEV.h"
#include "platform/FileTroubleText.h"
#include "platform/MessageBox.h"
#include "stream/ElapsedTime.h"
#include "stream/RunFileReader.h"
#include "stream/ToolsStream.h"

namespace {

// The mode code of a replayed run, from the header's LogMode (time 10, up 11,
// down 12); other values leave the current one.
std::uint8_t ReplayModeByte(int logMode, std::uint8_t current)
{
    switch (logMode) {
    case 10:
        return RecModeTime;
    case 11:
        return RecModeUp;
    case 12:
        return RecModeDown;
    default:
        return current;
    }
}

// Where the replay goes on after a read: behind a whole record; at the file's
// end after a cut record or past the end, as the replay has always done.
std::int64_t PositionBehind(RunRead result, RunFileReader& reader, std::int64_t position)
{
    // A record with a bad checksum still has its whole length, so the next read starts behind it
    // and does not meet it again.
    if (result == RunRead::Record || result == RunRead::BadChecksum) {
        return reader.Position();
    }
    // The position stays, so a later read tries the same place again.
    if (result == RunRead::Failed) {
        return position;
    }
    // In a file of 1000 bytes, a cut record at 960 gives 1000, while a position of 1200 stays
    // 1200: the replay never moves backwards here.
    return std::max(position, reader.Size());
}

// Copies block 0 to buffer1 and block 1 to buffer2, so blockCount must not exceed 2. A larger
// buffer keeps its old bytes behind the block. When the second buffer is too small, the first has
// already been overwritten.
bool CopyBlocks(const RunRecord& record, std::span<std::uint8_t> buffer1, std::span<std::uint8_t> buffer2)
{
    const std::span<std::uint8_t> buffers[2] = {buffer1, buffer2};
    for (int i = 0; i < record.blockCount; ++i) {
        const auto block = record.Block(i);
        if (buffers[i].size() < block.size()) {
            return false;
        }
        std::copy(block.begin(), block.end(), buffers[i].begin());
    }
    return true;
}

} // namespace

// One lock spans the whole update, so others that take it see the values of a single record. The
// returned copy can be used after the lock is gone.
ReplayedValues ShowReplayRecord(const DataRecord& record)
{
    const BlocksLock lock;
    AcquisitionState& state = theApp.AcqState(lock);
    state.replayDepth = record.DepthMetres();
    state.recNGamma = record.nGamma;
    // Just the two low bits are kept: a code of 6 becomes 2.
    state.recSpectrumCode = record.spectrumCode & 3u;
    // From link state 16 on, the sample's depth and speed are left alone; the elapsed text below
    // is replaced in either case.
    if (theApp.link.linkState < 16) {
        theApp.Sample(lock).depth = state.replayDepth;
        theApp.Sample(lock).speed = record.speed100 / 100.0;
    }
    theApp.Sample(lock).elapsedText = ElapsedTextReplay(record.elapsedMs);
    // The mode must be settled before the step, which depends on its low four bits: a time run
    // gets the fixed step 5, other runs the header's step.
    state.modeByte = ReplayModeByte(theApp.WellHeader(lock).LogMode, state.modeByte);
    state.recStep =
        (state.modeByte & 15) == RecModeTime ? 5u : static_cast<std::uint32_t>(theApp.WellHeader(lock).step);
    return {state.replayDepth, state.recNGamma, state.modeByte, state.recSpectrumCode, state.recStep};
}

// Returns the decoded length, or -1 on failure. Once the head is complete, readPos moves behind
// the bytes read even if the record is then cut or refused by the decoder.
int CToolsStream::ReadRecord(std::FILE* file, DataRecord& record, std::span<std::uint8_t> block1,
                             std::span<std::uint8_t> block2)
{
    if (!file) {
        return -1;
    }
    std::array<std::uint8_t, kMaxRecordBytes> bytes{};
    const std::size_t headRead = std::fread(bytes.data(), 1, kRecordHeadBytes, file);
    if (headRead < kRecordHeadBytes) {
        const long pos = std::ftell(file);
        if (pos >= 0) {
            theApp.run.readPos = pos;
        }
        return -1;
    }
    // Byte 23 of the head determines the length of the whole record, which is why the head is read
    // on its own first.
    const std::size_t length = RecordBytesFor(bytes[23]);
    const std::size_t restRead =
        std::fread(bytes.data() + kRecordHeadBytes, 1, length - kRecordHeadBytes, file);
    const long pos = std::ftell(file);
    if (pos < 0) {
        return -1;
    }
    theApp.run.readPos = pos;
    if (restRead < length - kRecordHeadBytes) {
        return -1;
    }
    std::size_t decodedLength = 0;
    const RecordStatus status = DecodeDataRecord(std::span<const std::uint8_t>(bytes).first(length), record,
                                                 block1, block2, decodedLength);
    return status == RecordStatus::Ok ? static_cast<int>(decodedLength) : -1;
}

bool CToolsStream::ReadDataLineInFileZEV(std::int64_t position, std::span<std::uint8_t> buffer1,
                                         std::span<std::uint8_t> buffer2, std::span<std::uint8_t>,
                                         ReplayedValues* shown)
{
    const std::string path = SnapshotPaths().dataPath;
    RunFileReader reader;
    if (!reader.Open(path)) {
        AfxMessageBox(FileTroubleText("Trouble opening file.", path, reader.LastError()),
                      MB_OK | MB_ICONSTOP);
        return false;
    }
    if (position < 0) {
        return false;
    }
    {
        // A read that fails from here on leaves depth 0 instead of that of the previous record.
        // The lock ends with this block and is not held during the file access.
        const BlocksLock lock;
        theApp.AcqState(lock).replayDepth = 0.0;
    }
    RunRecord record;
    // A failed seek is treated as the end of the file, so the position goes to the file's end or
    // stays beyond it.
    const RunRead result = reader.Seek(position) ? reader.Next(record) : RunRead::End;
    theApp.run.readPos = PositionBehind(result, reader, position);
    // The values are published after the blocks have been copied, so a buffer that is too small
    // leaves the shown record unchanged apart from the cleared depth. The read position has moved
    // on by then.
    if (result != RunRead::Record || !CopyBlocks(record, buffer1, buffer2)) {
        return false;
    }
    const ReplayedValues values = ShowReplayRecord(record.head);
    if (shown) {
        *shown = values;
    }
    return true;
}
