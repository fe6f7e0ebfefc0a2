#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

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

// The records of a run data file, read in order from its start by the
// program's one run file reader.
class LasRunFileSource : public RunRecordSource
{
public:
    LasRunFileSource();
    ~LasRunFileSource() override;
    LasRunFileSource(const LasRunFileSource&) = delete;
    LasRunFileSource& operator=(const LasRunFileSource&) = delete;

    // False when the file does not open for reading; LastError says why.
    bool Open(const std::string& path);
    const std::string& LastError() const;
    RecordReadResult Next(DataRecord& record, std::span<std::uint8_t> block1,
                          std::span<std::uint8_t> block2) override;

private:
    // Kept out of the header: the reader's record type is not for every user
    // of this source to see.
    struct Reader;
    std::unique_ptr<Reader> reader;
};
