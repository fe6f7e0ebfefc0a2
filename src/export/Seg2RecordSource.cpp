#include "export/Seg2RecordSource.h"

#include <algorithm>

Seg2FileRecordSource::~Seg2FileRecordSource() = default;

bool Seg2FileRecordSource::Open(const std::string& path)
{
    return reader.Open(path);
}

bool Seg2FileRecordSource::Rewind()
{
    if (!reader.IsOpen())
        return false;
    reader.Rewind();
    return true;
}

RunRead Seg2FileRecordSource::Next(DataRecord& record, std::span<std::uint8_t> block1,
                                   std::span<std::uint8_t> block2)
{
    const RunRead result = reader.Next(read);
    if (result != RunRead::Record)
        return result;
    record = read.head;
    const std::span<const std::uint8_t> first = read.Block(0);
    const std::span<const std::uint8_t> second = read.Block(1);
    std::copy(first.begin(), first.end(), block1.begin());
    std::copy(second.begin(), second.end(), block2.begin());
    return result;
}

RunRead Seg2FileRecordSource::Skip(DataRecord& record)
{
    const RunRead result = reader.Skip(read);
    record = read.head;
    return result;
}
