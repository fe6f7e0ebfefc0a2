#pragma once
#include <cstdint>
#include <span>

#include "stream/DataRecord.h"

// How reading the next record of a run ended.
enum class RecordReadResult
{
    Record,      // a whole record whose checksum matches
    End,         // the run ended cleanly before it
    Cut,         // the file ends inside the record
    ReadFailed,  // the system refused the read
    BadChecksum, // all bytes present, checksum differs
};

// The records of one run, from the first on. The LAS export walks a run
// through this and nothing else, so it runs on a file, on memory in a test or
// on any other reader of runs.
class RunRecordSource
{
public:
    virtual ~RunRecordSource() = default;
    // The next record; its blocks go to block1 and block2, each of at least
    // kLargeBlockBytes.
    virtual RecordReadResult Next(DataRecord& record, std::span<std::uint8_t> block1,
                                  std::span<std::uint8_t> block2) = 0;
};
