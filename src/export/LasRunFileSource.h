#pragma once
#include <memory>
#include <string>

#include "export/LasRecordSource.h"

// The records of a run data file, read in order from its start by the
// program's one run file reader.
class LasRunFileSource : public RunRecordSource
{
public:
    LasRunFileSource();
    ~LasRunFileSource() override;
    LasRunFileSource(const LasRunFileSource&) = delete;
    LasRunFileSource& operator=(const LasRunFileSource&) = delete;

    // False when the file does not open for reading.
    bool Open(const std::string& path);
    RecordReadResult Next(DataRecord& record, std::span<std::uint8_t> block1,
                          std::span<std::uint8_t> block2) override;

private:
    // Kept out of the header: the reader's record type is not for every user
    // of this source to see.
    struct Reader;
    std::unique_ptr<Reader> reader;
};
