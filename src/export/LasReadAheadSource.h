#pragma once
#include <memory>

#include "export/LasRecordSource.h"

// Reads another source on a thread of its own, a few hundred records ahead
// of the caller, so that reading and checking the run overlaps the work the
// caller does on each record. Gives the records up to the first that is not
// whole and sound, then how the run ended there, for good. The other source
// is not to be used while this one lives.
class LasReadAheadSource : public RunRecordSource
{
public:
    explicit LasReadAheadSource(RunRecordSource& source);
    ~LasReadAheadSource() override;
    LasReadAheadSource(const LasReadAheadSource&) = delete;
    LasReadAheadSource& operator=(const LasReadAheadSource&) = delete;

    RecordReadResult Next(DataRecord& record, std::span<std::uint8_t> block1,
                          std::span<std::uint8_t> block2) override;

private:
    struct Queue;
    std::unique_ptr<Queue> queue;
};
