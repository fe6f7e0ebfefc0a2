// How long a walk over a whole run takes: counting records and finding the
// last whole one before a recording goes on both read every record, so this
// is what the operator waits for when a long run is opened or resumed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "stream/DataRecord.h"
#include "stream/RunFileReader.h"

namespace {

std::string WriteRun(std::int64_t records)
{
    const std::string path = (std::filesystem::temp_directory_path() / "zev_bench_walk.qvd").string();
    std::vector<std::uint8_t> block(kSmallBlockBytes, 0x5A);
    std::vector<std::uint8_t> bytes(kMaxRecordBytes);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (std::int64_t i = 0; i < records; ++i) {
        DataRecord record;
        record.depthMm = static_cast<std::int32_t>(i * 100);
        record.spectrumCode = 1;
        const std::size_t length = EncodeDataRecord(record, block, {}, bytes);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(length));
    }
    return path;
}

void BM_WalkRun(benchmark::State& state)
{
    const std::string path = WriteRun(state.range(0));
    RunFileReader reader;
    if (!reader.Open(path)) {
        state.SkipWithError("the run file does not open");
        return;
    }
    std::int64_t records = 0;
    for (auto _ : state) {
        const RunFileWalk walk = reader.Walk();
        records += walk.records;
        benchmark::DoNotOptimize(walk.wholeEnd);
    }
    reader.Close();
    std::filesystem::remove(path);
    state.SetItemsProcessed(records);
    state.SetBytesProcessed(records * static_cast<std::int64_t>(RecordBytesFor(1)));
}
BENCHMARK(BM_WalkRun)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
