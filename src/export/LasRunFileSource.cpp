#include "export/LasRunFileSource.h"

LasRunFileSource::~LasRunFileSource()
{
    if (file)
        std::fclose(file);
}

bool LasRunFileSource::Open(const std::string& path)
{
    if (file)
        std::fclose(file);
    file = std::fopen(path.c_str(), "rb");
    return file != nullptr;
}

RecordReadResult LasRunFileSource::ReadBytes(std::size_t at, std::size_t count, bool startOfRecord)
{
    const std::size_t read = std::fread(bytes.data() + at, 1, count, file);
    if (read == count)
        return RecordReadResult::Record;
    if (std::ferror(file))
        return RecordReadResult::ReadFailed;
    return startOfRecord && read == 0 ? RecordReadResult::End : RecordReadResult::Cut;
}

RecordReadResult LasRunFileSource::Next(DataRecord& record, std::span<std::uint8_t> block1,
                                        std::span<std::uint8_t> block2)
{
    if (!file)
        return RecordReadResult::ReadFailed;
    RecordReadResult result = ReadBytes(0, kRecordHeadBytes, true);
    if (result != RecordReadResult::Record)
        return result;
    const std::size_t length = RecordBytesFor(bytes[23]);
    result = ReadBytes(kRecordHeadBytes, length - kRecordHeadBytes, false);
    if (result != RecordReadResult::Record)
        return result;
    std::size_t decoded = 0;
    switch (DecodeDataRecord(std::span<const std::uint8_t>(bytes).first(length), record, block1, block2,
                             decoded)) {
    case RecordStatus::Ok:
        return RecordReadResult::Record;
    case RecordStatus::BadChecksum:
        return RecordReadResult::BadChecksum;
    case RecordStatus::Cut:
        return RecordReadResult::Cut;
    case RecordStatus::NoRoom:
        break;
    }
    return RecordReadResult::ReadFailed;
}
