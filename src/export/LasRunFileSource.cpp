/*
 * Adapts the run file reader to the record interface that the export walks: Open comes first, then
 * Next until it returns something other than a record.
 */
#include "export/LasRunFileSource.h"

#include <algorithm>

#include "stream/RunFileReader.h"

struct LasRunFileSource::Reader
{
    RunFileReader file;
    RunRecord read;
};

namespace {

RecordReadResult AsRecordReadResult(RunRead result)
{
    switch (result) {
    case RunRead::Record:
        return RecordReadResult::Record;
    case RunRead::BadChecksum:
        return RecordReadResult::BadChecksum;
    case RunRead::End:
        return RecordReadResult::End;
    case RunRead::Cut:
        return RecordReadResult::Cut;
    case RunRead::Failed:
        break;
    }
    return RecordReadResult::ReadFailed;
}

} // namespace

LasRunFileSource::LasRunFileSource() : reader(std::make_unique<Reader>()) {}

// Defined here, where Reader is complete, because unique_ptr needs the full type to delete it.
LasRunFileSource::~LasRunFileSource() = default;

bool LasRunFileSource::Open(const std::string& path)
{
    return reader->file.Open(path);
}

RecordReadResult LasRunFileSource::Next(DataRecord& record, std::span<std::uint8_t> block1,
                                        std::span<std::uint8_t> block2)
{
    const RunRead result = reader->file.Next(reader->read);
    // The caller's record and blocks stay untouched unless a record was read.
    if (result != RunRead::Record)
        return AsRecordReadResult(result);
    record = reader->read.head;
    const std::span<const std::uint8_t> first = reader->read.Block(0);
    const std::span<const std::uint8_t> second = reader->read.Block(1);
    // Each span must have room for its whole block; a shorter block leaves the bytes after it as
    // they were.
    std::copy(first.begin(), first.end(), block1.begin());
    std::copy(second.begin(), second.end(), block2.begin());
    return RecordReadResult::Record;
}
