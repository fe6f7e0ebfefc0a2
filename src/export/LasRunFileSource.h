#pragma once
#include <array>
#include <cstdio>
#include <string>

#include "export/LasRecordSource.h"

// The records of a run data file, read in order from its start.
class LasRunFileSource : public RunRecordSource
{
public:
    LasRunFileSource() = default;
    ~LasRunFileSource() override;
    LasRunFileSource(const LasRunFileSource&) = delete;
    LasRunFileSource& operator=(const LasRunFileSource&) = delete;

    // False when the file does not open for reading.
    bool Open(const std::string& path);
    RecordReadResult Next(DataRecord& record, std::span<std::uint8_t> block1,
                          std::span<std::uint8_t> block2) override;

private:
    // Reads `count` bytes at `at`; a short read tells a cut file from a failed read.
    RecordReadResult ReadBytes(std::size_t at, std::size_t count, bool startOfRecord);

    std::FILE* file = nullptr;
    std::array<std::uint8_t, kMaxRecordBytes> bytes{};
};
