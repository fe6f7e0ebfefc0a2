#include "export/LasTmpFile.h"

#include <bit>

#include "platform/ByteLayout.h"

namespace {

void PutDouble(std::span<std::uint8_t> out, std::size_t at, double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    le::PutU32(out, at, static_cast<std::uint32_t>(bits));
    le::PutU32(out, at + 4, static_cast<std::uint32_t>(bits >> 32));
}

double GetDouble(std::span<const std::uint8_t> in, std::size_t at)
{
    const std::uint64_t bits = le::U32(in, at) | (static_cast<std::uint64_t>(le::U32(in, at + 4)) << 32);
    return std::bit_cast<double>(bits);
}

} // namespace

void EncodeLasTmpRecord(const LasTmpRecord& row, std::span<std::uint8_t, kLasTmpRecordBytes> out)
{
    le::PutI32(out, 0, row.depthCm);
    le::PutU16(out, 4, static_cast<std::uint16_t>(row.speedWord));
    le::PutU16(out, 6, row.nGamma);
    PutDouble(out, 8, row.temperature);
    for (std::size_t k = 0; k < row.windows.size(); ++k)
        PutDouble(out, 16 + 8 * k, row.windows[k]);
}

LasTmpRecord DecodeLasTmpRecord(std::span<const std::uint8_t, kLasTmpRecordBytes> in)
{
    LasTmpRecord row;
    row.depthCm = le::I32(in, 0);
    row.speedWord = le::I16(in, 4);
    row.nGamma = le::U16(in, 6);
    row.temperature = GetDouble(in, 8);
    for (std::size_t k = 0; k < row.windows.size(); ++k)
        row.windows[k] = GetDouble(in, 16 + 8 * k);
    return row;
}

bool WriteTmpRecord(std::FILE* file, const LasTmpRecord& row)
{
    std::array<std::uint8_t, kLasTmpRecordBytes> bytes{};
    EncodeLasTmpRecord(row, bytes);
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

bool ReadTmpFile(const std::string& path, std::vector<LasTmpRecord>& rows)
{
    rows.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::array<std::uint8_t, kLasTmpRecordBytes> bytes{};
    while (std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size())
        rows.push_back(DecodeLasTmpRecord(bytes));
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}
