#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/ByteLayout.h"
#include "stream/DataRecord.h"

// A down run every centimetre from 100 m with a 250-channel spectrum in each
// record, written to `path`: what the export benchmarks read.
inline void WriteDownRunFile(const std::string& path, std::int64_t records)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::vector<std::uint8_t> block(kSmallBlockBytes, 0);
    le::PutU16(block, 0, 1000);
    block[6] = 80;
    std::vector<std::uint8_t> record(kMaxRecordBytes);
    for (std::int64_t i = 0; i < records; ++i) {
        for (std::size_t ch = 0; ch < 250; ++ch) {
            le::PutU16(block, 12 + 2 * ch, static_cast<std::uint16_t>((i + ch * 7) % 200));
        }
        DataRecord r;
        r.depthMm = static_cast<std::int32_t>(100000 + 10 * i);
        r.speed100 = static_cast<std::int16_t>(600 + i % 50);
        r.nGamma = static_cast<std::uint16_t>(i % 1000);
        r.spectrumCode = 1;
        const std::size_t bytes = EncodeDataRecord(r, block, block, record);
        std::fwrite(record.data(), 1, bytes, file);
    }
    std::fclose(file);
}
