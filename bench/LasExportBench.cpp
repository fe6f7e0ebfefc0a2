// The LAS export of a 100,000-record run against the two things it cannot do
// without: reading the run file once from end to end, and writing a file of
// the LAS file's size (whole, through the same writer). Their sum over the
// export's time is what the resampling and formatting cost on top. The
// export runs on a run of a million records too: "peak_MB", how far the
// resident size rose while it ran, stays the same whatever the run's length.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "DownRunFile.h"
#include "PeakMemory.h"
#include "export/LasFileExport.h"
#include "export/LasRunLoader.h"
#include "settings/WholeFileWriter.h"

namespace {

constexpr int kRecords = 100000;
constexpr int kLongRun = 1000000;

std::filesystem::path Folder()
{
    static const std::filesystem::path folder = [] {
        auto f = std::filesystem::temp_directory_path() / "zev_bench_las";
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

std::string RunPath(std::int64_t records = kRecords)
{
    return (Folder() / ("run" + std::to_string(records) + ".qvd")).string();
}

LasExportOptions Options(const LasRunInfo& info, std::int64_t records = kRecords)
{
    LasExportOptions o;
    o.inputPath = RunPath(records);
    o.outputPath = (Folder() / "run.las").string();
    o.tmpPath = (Folder() / "las.tmp").string();
    o.fromDepth = info.spanFirst;
    o.toDepth = info.spanLast;
    o.useSpeed = o.useNaturalGamma = o.useTemp = true;
    o.useWindCps.fill(true);
    o.windStartCps = {0.06, 0.3, 1.35, 1.66, 2.5, 0.06};
    o.windEndCps = {3.0, 0.6, 1.55, 1.86, 2.8, 1.0};
    return o;
}

LasRunInfo LoadRun(std::int64_t records = kRecords)
{
    if (!std::filesystem::exists(RunPath(records))) {
        WriteDownRunFile(RunPath(records), records);
    }
    WellHeaderBlock header;
    header.RecMode = HeaderModeDown;
    header.step = 1;
    header.OffsetGamma = 30;
    LasRunInfo info;
    LoadLasRunFile(RunPath(records), header, info);
    return info;
}

void BM_LasExport(benchmark::State& state)
{
    const std::int64_t records = state.range(0);
    const LasRunInfo info = LoadRun(records);
    const LasExportOptions options = Options(info, records);
    std::int64_t peakKb = 0;
    for (auto _ : state) {
        peakKb = std::max(peakKb, PeakRiseKb([&] {
                              LasRunInfo loaded;
                              LoadLasRunFile(RunPath(records), info.header, loaded);
                              const LasExportResult result = ExportLasRunFile(loaded, options, {});
                              if (result.status != LasExportStatus::Completed) {
                                  state.SkipWithError(result.message.c_str());
                              }
                              benchmark::DoNotOptimize(result.linesWritten);
                          }));
    }
    state.SetItemsProcessed(state.iterations() * records);
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024;
}
BENCHMARK(BM_LasExport)->Arg(kRecords)->Arg(kLongRun)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadRunFile(benchmark::State& state)
{
    LoadRun();
    std::array<char, 1 << 16> buffer{};
    for (auto _ : state) {
        std::FILE* file = std::fopen(RunPath().c_str(), "rb");
        std::size_t total = 0;
        for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0;) {
            total += n;
        }
        std::fclose(file);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ReadRunFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteFileOfTheLasSize(benchmark::State& state)
{
    const LasRunInfo info = LoadRun();
    const LasExportOptions options = Options(info);
    ExportLasRunFile(info, options, {});
    const std::string text(std::filesystem::file_size(options.outputPath), '1');
    const std::string path = (Folder() / "plain.las").string();
    for (auto _ : state) {
        WholeFileWriter writer;
        writer.Open(path);
        for (std::size_t at = 0; at < text.size(); at += 1 << 18) {
            writer.Write(std::string_view(text).substr(at, 1 << 18));
        }
        if (writer.Commit() != WholeFileWriter::Result::Written) {
            state.SkipWithError("the plain write failed");
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_WriteFileOfTheLasSize)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
