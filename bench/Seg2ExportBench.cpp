// The SEG-2 export of a 16,000-record run against a plain sequential read of
// the same run file, in the same process: the ratio of the two is the cost of
// checking every record twice, formatting the traces and writing the file
// whole (flushed to disk before it replaces the previous export).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

#include "export/Seg2Export.h"
#include "export/Seg2RunFiles.h"

namespace {

constexpr int kRecords = 16000;

// A run in a folder of its own, made once for every benchmark here.
class BenchRun
{
public:
    BenchRun()
        : folder(std::filesystem::temp_directory_path() / ("zev_seg2_bench_" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(folder);
        files = Seg2FilesFor((folder / "bench_run.qvd").string());
        std::ofstream run(files.dataPath, std::ios::binary);
        std::vector<std::uint8_t> block(kSmallBlockBytes), record(kMaxRecordBytes);
        block[0] = 0xE8; // 1000 ms
        block[1] = 0x03;
        for (int i = 0; i < kRecords; ++i) {
            for (std::size_t c = 12; c < block.size(); ++c) {
                block[c] = static_cast<std::uint8_t>(c * 7 + i);
            }
            DataRecord head;
            head.depthMm = 100000 + 100 * i;
            head.spectrumCode = 1;
            const std::size_t length = EncodeDataRecord(head, block, block, record);
            run.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(length));
        }
        std::ofstream(files.headerPath) << "[General]\r\nRecMode=11\r\n\r\n[WellInfo]\r\nstep=10\r\n";
    }
    ~BenchRun()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
    Seg2RunFiles files;
};

const BenchRun& Run()
{
    static const BenchRun run;
    return run;
}

void BM_PlainSequentialRead(benchmark::State& state)
{
    std::vector<char> buffer(1 << 16);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        std::FILE* file = std::fopen(Run().files.dataPath.c_str(), "rb");
        std::size_t got = 0;
        while ((got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
            benchmark::DoNotOptimize(buffer.data());
            bytes += static_cast<std::int64_t>(got);
        }
        std::fclose(file);
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_PlainSequentialRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Seg2Scan(benchmark::State& state)
{
    for (auto _ : state) {
        Seg2FileRecordSource source;
        source.Open(Run().files.dataPath);
        benchmark::DoNotOptimize(ScanSeg2Run(source).traces.size());
    }
}
BENCHMARK(BM_Seg2Scan)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Seg2Export(benchmark::State& state)
{
    const Seg2RunFiles& files = Run().files;
    const Seg2HeaderKeys keys = ReadSeg2HeaderKeys(files.headerPath);
    for (auto _ : state) {
        Seg2FileRecordSource source;
        source.Open(files.dataPath);
        const Seg2RunScan scan = ScanSeg2Run(source);
        const Seg2Outcome outcome = WriteSeg2File(source, scan, Seg2TraceRange({}, scan.traces.size()), keys,
                                                  files.title, files.outputPath);
        if (outcome != Seg2Outcome::Exported) {
            state.SkipWithError("the export failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_Seg2Export)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
