/*
 * Passes batches of records between a reader thread and the caller. ReadAhead fills a batch
 * without holding the lock, queues it in `ready` and waits while that is full; Next hands out
 * records from `current` and gives the used batch back through `spare`. `mutex` guards `ready`,
 * `spare` and `stopping`, while `current` and `next` belong to the caller alone. The batch that
 * carries `end` is the last one, and it stays current, so later calls repeat the same result.
 */
#include "export/LasReadAheadSource.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Records handed over at a time, and batches read ahead: some 2 MB.
constexpr std::size_t kBatchRecords = 256;
// Counts queued batches only: the reader can hold one more, already filled, while it waits for
// room.
constexpr std::size_t kBatchesAhead = 4;

struct AheadRecord
{
    DataRecord head;
    std::array<std::uint8_t, kLargeBlockBytes> block1{};
    std::array<std::uint8_t, kLargeBlockBytes> block2{};
};

// Whole records, and in the last batch how the run ended behind them. A
// batch is used again once read, so that its room is made only once.
struct AheadBatch
{
    std::vector<AheadRecord> records = std::vector<AheadRecord>(kBatchRecords);
    std::size_t count = 0;
    std::optional<RecordReadResult> end;
};

void CopyBlock(const std::array<std::uint8_t, kLargeBlockBytes>& from, std::size_t bytes,
               std::span<std::uint8_t> to)
{
    std::copy_n(from.begin(), bytes, to.begin());
}

} // namespace

struct LasReadAheadSource::Queue
{
    explicit Queue(RunRecordSource& source) : source(source) {}

    ~Queue()
    {
        {
            std::lock_guard lock(mutex);
            // Set under the lock, so the reader cannot test the condition, miss the notification
            // and then sleep for good. It looks at the flag only after filling a batch, so the
            // join can last as long as those reads.
            stopping = true;
        }
        changed.notify_all();
        if (reader.joinable()) {
            reader.join();
        }
    }

    void ReadAhead()
    {
        for (bool more = true; more;) {
            AheadBatch batch = TakeSpare();
            // Only the count needs resetting: a batch with `end` set is never given back to
            // `spare`.
            batch.count = 0;
            while (batch.count < kBatchRecords) {
                AheadRecord& r = batch.records[batch.count];
                const RecordReadResult result = source.Next(r.head, r.block1, r.block2);
                if (result != RecordReadResult::Record) {
                    batch.end = result;
                    break;
                }
                ++batch.count;
            }
            // Worked out before the batch is moved into the queue.
            more = !batch.end;
            std::unique_lock lock(mutex);
            changed.wait(lock, [this] { return stopping || ready.size() < kBatchesAhead; });
            if (stopping) {
                return;
            }
            ready.push_back(std::move(batch));
            changed.notify_all();
        }
    }

    AheadBatch TakeSpare()
    {
        std::lock_guard lock(mutex);
        if (spare.empty()) {
            return {};
        }
        AheadBatch batch = std::move(spare.back());
        spare.pop_back();
        return batch;
    }

    // The next record of the batch in hand, a new batch, or the end.
    const AheadRecord* Next(RecordReadResult& result)
    {
        // A loop, because a new batch can be empty: a run of 256 records gives one full batch,
        // then one with no records and only the end.
        while (next >= current.count) {
            if (current.end) {
                result = *current.end;
                return nullptr;
            }
            // The thread starts at the first call. It stays joinable after it has finished, so no
            // second one is started.
            if (!reader.joinable()) {
                reader = std::thread(&Queue::ReadAhead, this);
            }
            std::unique_lock lock(mutex);
            changed.wait(lock, [this] { return !ready.empty(); });
            spare.push_back(std::move(current));
            current = std::move(ready.front());
            ready.pop_front();
            next = 0;
            changed.notify_all();
        }
        result = RecordReadResult::Record;
        // The pointer holds until the next call, which may hand this batch back to the reader to
        // be overwritten.
        return &current.records[next++];
    }

    RunRecordSource& source;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<AheadBatch> ready;
    std::vector<AheadBatch> spare;
    bool stopping = false;
    std::thread reader;
    AheadBatch current;
    std::size_t next = 0;
};

LasReadAheadSource::LasReadAheadSource(RunRecordSource& source) : queue(std::make_unique<Queue>(source)) {}

LasReadAheadSource::~LasReadAheadSource() = default;

RecordReadResult LasReadAheadSource::Next(DataRecord& record, std::span<std::uint8_t> block1,
                                          std::span<std::uint8_t> block2)
{
    RecordReadResult result = RecordReadResult::End;
    const AheadRecord* read = queue->Next(result);
    if (!read) {
        return result;
    }
    record = read->head;
    // Only the blocks this record has are copied, at their own size; the rest of the caller's
    // buffers keeps what it held.
    const std::size_t bytes = RecordBlockBytes(record.spectrumCode);
    const int blocks = RecordBlockCount(record.spectrumCode);
    if (blocks >= 1) {
        CopyBlock(read->block1, bytes, block1);
    }
    if (blocks >= 2) {
        CopyBlock(read->block2, bytes, block2);
    }
    return RecordReadResult::Record;
}
