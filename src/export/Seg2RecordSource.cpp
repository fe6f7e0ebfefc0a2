#include "export/Seg2RecordSource.h"

Seg2FileRecordSource::~Seg2FileRecordSource()
{
    if (file)
        std::fclose(file);
}

bool Seg2FileRecordSource::Open(const std::string& path)
{
    if (file)
        std::fclose(file);
    file = std::fopen(path.c_str(), "rb");
    // Records are small; a large buffer keeps the two passes over a long run
    // from costing one system call per record.
    if (file)
        std::setvbuf(file, nullptr, _IOFBF, 1 << 16);
    return file != nullptr;
}

bool Seg2FileRecordSource::Rewind()
{
    return file && std::fseek(file, 0, SEEK_SET) == 0;
}

RunRead Seg2FileRecordSource::ReadBytes(std::size_t at, std::size_t count)
{
    const std::size_t got = std::fread(bytes + at, 1, count, file);
    if (got == count)
        return RunRead::Record;
    if (std::ferror(file))
        return RunRead::ReadFailed;
    return at == 0 && got == 0 ? RunRead::End : RunRead::Cut;
}

RunRead Seg2FileRecordSource::Next(DataRecord& record, std::span<std::uint8_t> block1,
                                   std::span<std::uint8_t> block2)
{
    if (!file)
        return RunRead::ReadFailed;
    const RunRead head = ReadBytes(0, kRecordHeadBytes);
    if (head != RunRead::Record)
        return head;
    const std::size_t length = RecordBytesFor(bytes[kRecordHeadBytes - 1]);
    const RunRead rest = ReadBytes(kRecordHeadBytes, length - kRecordHeadBytes);
    if (rest != RunRead::Record)
        return rest;
    std::size_t decoded = 0;
    switch (DecodeDataRecord(std::span<const std::uint8_t>(bytes, length), record, block1, block2, decoded)) {
    case RecordStatus::Ok:
        return RunRead::Record;
    case RecordStatus::BadChecksum:
        return RunRead::BadChecksum;
    case RecordStatus::Cut:
        return RunRead::Cut;
    case RecordStatus::NoRoom:
        break;
    }
    return RunRead::ReadFailed;
}
