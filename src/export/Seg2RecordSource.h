#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "stream/DataRecord.h"

// What reading the next record of a run gave. The kinds of failure are told
// apart so that the export can say why it stopped.
enum class RunRead
{
    Record,
    End,         // clean end: no byte left after the last record
    Cut,         // the file ends inside a record
    BadChecksum, // every byte is there, the sum differs
    ReadFailed,  // the system refused the read
};

// The records of a recorded run, one after the other. The export owns the
// block buffers it passes in, so a live sample never shares them.
class Seg2RecordSource
{
public:
    virtual ~Seg2RecordSource() = default;
    // Back to the first record; false when the run cannot be read again.
    virtual bool Rewind() = 0;
    // Each block buffer takes kLargeBlockBytes.
    virtual RunRead Next(DataRecord& record, std::span<std::uint8_t> block1,
                         std::span<std::uint8_t> block2) = 0;
};

// A run data file read straight through with the record layout of the
// stream library.
class Seg2FileRecordSource : public Seg2RecordSource
{
public:
    Seg2FileRecordSource() = default;
    ~Seg2FileRecordSource() override;
    Seg2FileRecordSource(const Seg2FileRecordSource&) = delete;
    Seg2FileRecordSource& operator=(const Seg2FileRecordSource&) = delete;

    bool Open(const std::string& path);
    bool Rewind() override;
    RunRead Next(DataRecord& record, std::span<std::uint8_t> block1, std::span<std::uint8_t> block2) override;

private:
    RunRead ReadBytes(std::size_t at, std::size_t count);

    std::FILE* file = nullptr;
    std::uint8_t bytes[kMaxRecordBytes] = {};
};
