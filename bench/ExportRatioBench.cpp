// The LAS and SEG-2 exports beside what no export can do without: a plain
// sequential read of the run file and a synced write of a file of the
// output's size, all three measured in the same iteration on a run in the
// page cache. The "ratio" counter is the export's time over the sum of the
// two; "peak_MB" is how far the process's resident size rose above what it
// held just before the export. The LAS export counts from loading the run
// (what the operator waits for after choosing it) to the written file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "DownRunFile.h"
#include "PeakMemory.h"
#include "export/LasFileExport.h"
#include "export/LasRunLoader.h"
#include "export/Seg2Export.h"
#include "export/Seg2RunFiles.h"
#include "settings/WholeFileWriter.h"

namespace {

// A folder of this process's own, removed with the runs in it (up to half a
// gigabyte) when the program ends.
class BenchFolder
{
public:
    BenchFolder()
        : path(std::filesystem::temp_directory_path() / ("zev_export_ratio_" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(path);
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    const std::filesystem::path path;
};

std::filesystem::path Folder()
{
    static const BenchFolder folder;
    return folder.path;
}

// A down run of `records` records and its header file; made once per length.
std::string RunPath(std::int64_t records)
{
    static std::map<std::int64_t, std::string> made;
    if (auto it = made.find(records); it != made.end()) {
        return it->second;
    }
    const std::string path = (Folder() / ("run" + std::to_string(records) + ".qvd")).string();
    WriteDownRunFile(path, records);
    std::ofstream(Seg2FilesFor(path).headerPath) << "[General]\r\nRecMode=12\r\nOffsetGamma=30\r\n\r\n"
                                                    "[WellInfo]\r\nLogMode=12\r\nstep=1\r\n";
    return made[records] = path;
}

double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void ReadWhole(const std::string& path)
{
    std::vector<char> buffer(1 << 20);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::int64_t total = 0;
    for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) {
        total += n;
    }
    ::close(fd);
    benchmark::DoNotOptimize(total);
}

void WriteSynced(const std::string& path, std::size_t bytes)
{
    const std::string piece(1 << 18, '1');
    WholeFileWriter writer;
    writer.Open(path);
    for (std::size_t at = 0; at < bytes; at += piece.size()) {
        writer.Write(std::string_view(piece).substr(0, std::min(piece.size(), bytes - at)));
    }
    writer.Commit();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs read, write and export side by side in every iteration and reports
// the medians. `prepare` runs untimed before each export.
void MeasureBesideReference(
    benchmark::State& state, const std::string& run, const std::string& output,
    const std::function<void()>& exportRun, const std::function<void()>& prepare = [] {})
{
    prepare();
    exportRun(); // warms the page cache and gives the output's size
    const std::size_t outputBytes = std::filesystem::file_size(output);
    const std::string plain = (Folder() / "plain.out").string();
    std::vector<double> reads, writes, exports;
    std::int64_t peakKb = 0;
    for (auto _ : state) {
        reads.push_back(Seconds([&] { ReadWhole(run); }));
        writes.push_back(Seconds([&] { WriteSynced(plain, outputBytes); }));
        prepare();
        double seconds = 0;
        peakKb = std::max(peakKb, PeakRiseKb([&] { seconds = Seconds(exportRun); }));
        exports.push_back(seconds);
        state.SetIterationTime(seconds);
    }
    const double reference = Median(reads) + Median(writes);
    state.counters["read_ms"] = Median(reads) * 1000;
    state.counters["write_ms"] = Median(writes) * 1000;
    state.counters["export_ms"] = Median(exports) * 1000;
    state.counters["ratio"] = Median(exports) / reference;
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024;
    state.counters["out_MB"] = static_cast<double>(outputBytes) / (1 << 20);
}

void BM_LasExportBesideReadAndWrite(benchmark::State& state)
{
    const std::string run = RunPath(state.range(0));
    WellHeaderBlock header;
    header.RecMode = HeaderModeDown;
    header.step = 1;
    header.OffsetGamma = 30;
    LasExportOptions options;
    options.inputPath = run;
    options.outputPath = (Folder() / "run.las").string();
    options.tmpPath = (Folder() / "las.tmp").string();
    options.useSpeed = options.useNaturalGamma = options.useTemp = true;
    options.useWindCps.fill(true);
    options.windStartCps = {0.06, 0.3, 1.35, 1.66, 2.5, 0.06};
    options.windEndCps = {3.0, 0.6, 1.55, 1.86, 2.8, 1.0};
    LasRunInfo info;
    std::vector<double> loads;
    // Loading the run, when the operator chooses it, comes before the
    // export and is reported apart: "load_ms" and "ratio_with_load".
    const auto load = [&] {
        loads.push_back(Seconds([&] {
            if (LoadLasRunFile(run, header, info) != LasLoadStatus::Loaded) {
                state.SkipWithError("the run does not load");
            }
        }));
        options.fromDepth = info.spanFirst;
        options.toDepth = info.spanLast;
    };
    MeasureBesideReference(
        state, run, options.outputPath,
        [&] {
            if (ExportLasRunFile(info, options, {}).status != LasExportStatus::Completed) {
                state.SkipWithError("the export failed");
            }
        },
        load);
    const double loadMs = Median(loads) * 1000;
    state.counters["load_ms"] = loadMs;
    state.counters["ratio_with_load"] =
        (state.counters["export_ms"] + loadMs) / (state.counters["read_ms"] + state.counters["write_ms"]);
}
BENCHMARK(BM_LasExportBesideReadAndWrite)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_Seg2ExportBesideReadAndWrite(benchmark::State& state)
{
    const Seg2RunFiles files = Seg2FilesFor(RunPath(state.range(0)));
    const Seg2HeaderKeys keys = ReadSeg2HeaderKeys(files.headerPath);
    MeasureBesideReference(state, files.dataPath, files.outputPath, [&] {
        Seg2FileRecordSource source;
        source.Open(files.dataPath);
        const Seg2RunScan scan = ScanSeg2Run(source);
        if (WriteSeg2File(source, scan, Seg2TraceRange({}, scan.traces.size()), keys, files.title,
                          files.outputPath) != Seg2Outcome::Exported) {
            state.SkipWithError("the export failed");
        }
    });
}
BENCHMARK(BM_Seg2ExportBesideReadAndWrite)
    ->Arg(16383)
    ->Arg(100000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
