/*
 * Reads a run through RunFileReader and translates the outcome of each read into the export's own
 * result, so that callers depend on RunRecordSource alone.
 */
#include "export/LasRecordSource.h"

#include "stream/RunFileReader.h"

struct LasRunFileSource::Reader
{
    RunFileReader file;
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
        // Leaves the switch, so a value outside the cases also ends as ReadFailed.
        break;
    }
    return RecordReadResult::ReadFailed;
}

} // namespace

LasRunFileSource::LasRunFileSource() : reader(std::make_unique<Reader>()) {}

// Defined here because unique_ptr needs the complete Reader to delete it.
LasRunFileSource::~LasRunFileSource() = default;

bool LasRunFileSource::Open(const std::string& path)
{
    return reader->file.Open(path);
}

const std::string& LasRunFileSource::LastError() const
{
    return reader->file.LastError();
}

RecordReadResult LasRunFileSource::Next(DataRecord& record, std::span<std::uint8_t> block1,
                                        std::span<std::uint8_t> block2)
{
    return AsRecordReadResult(reader->file.Next(record, block1, block2));
}
