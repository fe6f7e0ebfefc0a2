#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "stream/DataRecord.h"
#include "stream/RunFileReader.h"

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
    // Steps over the next record, giving its head only: a whole record is
    // Record whatever its checksum.
    virtual RunRead Skip(DataRecord& record) = 0;
};

// A run data file read straight through by the program's one run file
// reader, its blocks copied into the export's own buffers.
class Seg2FileRecordSource : public Seg2RecordSource
{
public:
    Seg2FileRecordSource() = default;
    ~Seg2FileRecordSource() override;
    Seg2FileRecordSource(const Seg2FileRecordSource&) = delete;
    Seg2FileRecordSource& operator=(const Seg2FileRecordSource&) = delete;

    // False when the file does not open for reading; LastError says why.
    bool Open(const std::string& path);
    const std::string& LastError() const { return reader.LastError(); }
    bool Rewind() override;
    RunRead Next(DataRecord& record, std::span<std::uint8_t> block1, std::span<std::uint8_t> block2) override;
    RunRead Skip(DataRecord& record) override;

private:
    RunFileReader reader;
    RunRecord read;
};
