// Cost of one key write and one key read in a header-sized INI file: the
// recorder patches the end depth into the run's header file every 100 ms on
// the window thread, so a write must stay well below that.
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "settings/IniStore.h"

namespace {

std::string MakeHeaderFile()
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("zev_bench_" + std::to_string(::getpid()) + ".hed"))
            .string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const char* section : {"General", "WellInfo", "File1"}) {
        out << "[" << section << "]\r\n";
        for (int i = 0; i < 40; ++i) {
            out << "Key" << i << "=value of key " << i << " in " << section << "\r\n";
        }
    }
    return path;
}

void BM_WriteOneKey(benchmark::State& state)
{
    const std::string path = MakeHeaderFile();
    double depth = 0.0;
    for (auto _ : state) {
        depth += 0.01;
        IniWriteString(path, "File1", "EndDepth", std::to_string(depth));
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_WriteOneKey)->Unit(benchmark::kMicrosecond);

void BM_ReadOneKey(benchmark::State& state)
{
    const std::string path = MakeHeaderFile();
    for (auto _ : state) {
        benchmark::DoNotOptimize(IniReadString(path, "File1", "Key39", ""));
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadOneKey)->Unit(benchmark::kMicrosecond);

} // namespace
