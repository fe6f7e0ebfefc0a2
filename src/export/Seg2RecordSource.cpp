/*
 * Passes the export's walks on to the run file reader, refusing a rewind while no file is open.
 */
#include "export/Seg2RecordSource.h"

Seg2FileRecordSource::~Seg2FileRecordSource() = default;

bool Seg2FileRecordSource::Open(const std::string& path)
{
    return reader.Open(path);
}

bool Seg2FileRecordSource::Rewind()
{
    if (!reader.IsOpen()) {
        return false;
    }
    reader.Rewind();
    return true;
}

RunRead Seg2FileRecordSource::Next(DataRecord& record, std::span<std::uint8_t> block1,
                                   std::span<std::uint8_t> block2)
{
    return reader.Next(record, block1, block2);
}

RunRead Seg2FileRecordSource::Skip(DataRecord& record)
{
    // The head is copied whatever the result, so callers must test for Record before using it.
    const RunRead result = reader.Skip(read);
    record = read.head;
    return result;
}
