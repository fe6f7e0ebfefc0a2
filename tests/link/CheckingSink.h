#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "LoggerFrames.h"
#include "link/FrameAssembler.h"
#include "stream/Checksums.h"

// Collects what the assembler hands on and checks each record as it comes:
// its envelope sum holds, and a record of a decoder's length passes that
// decoder's own sum check. A wrong record fails the test where it appears.
class CheckingSink : public FrameSink
{
public:
    std::vector<std::vector<std::uint8_t>> records;
    std::vector<std::uint16_t> headerTotals;

    void OnFrame(std::span<const std::uint8_t> record) override
    {
        ASSERT_GE(record.size(), 2u);
        const std::size_t n = record.size() - 2;
        EXPECT_EQ(logger_frames::Sum16(record.first(n)), record[n] | (record[n + 1] << 8))
            << "record of " << record.size() << " bytes with a wrong sum";
        if (record.size() == 20) {
            EXPECT_TRUE(CheckStatusFrameChecksum(record));
        }
        if (record.size() == 16) {
            EXPECT_TRUE(CheckDepthFrameChecksum(record));
        }
        if (FrameAssembler::IsSpectrumLength(record.size())) {
            const auto head = record.first(kSpectrumHeadSize);
            const auto blocks = record.subspan(kSpectrumHeadSize, record.size() - 27);
            const auto partial =
                static_cast<std::uint16_t>(SumSpectrumFrameHeader(head) + SumBytes16(blocks));
            EXPECT_TRUE(CheckSpectrumFrameChecksum(record.last(kSpectrumTrailerSize), partial));
        }
        records.emplace_back(record.begin(), record.end());
    }

    void OnHeader(std::uint8_t, std::uint16_t total) override { headerTotals.push_back(total); }

    std::vector<std::size_t> Lengths() const
    {
        std::vector<std::size_t> out;
        for (const auto& r : records) {
            out.push_back(r.size());
        }
        return out;
    }
};
