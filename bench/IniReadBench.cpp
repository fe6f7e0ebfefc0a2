// Reading a header file and the configuration file against one read of the
// same bytes: a load reads its file once, however many keys it asks for. A
// file far too large for a header must be refused at once instead of freezing
// the window thread.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "app/ZEV.h"
#include "header/Header.h"
#include "header/HeaderFileText.h"
#include "header/WellInfoKeys.h"
#include "platform/MessageBoxRecorder.h"
#include "settings/AtomicFile.h"
#include "settings/Ini.h"
#include "settings/IniStore.h"

namespace {

// The process id in the name keeps two bench processes that run at once from overwriting or
// removing each other's files. Within one process a name gives the same path each time, so a
// benchmark removes its file when it is done.
std::string TempPath(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / ("zev_bench_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

std::string MakeHeaderFile()
{
    // The reset comes before the snapshot below, so that the header text is built from start
    // values and not from what an earlier benchmark left in the global state.
    theApp.ResetToStartValues();
    const std::string path = TempPath("run.hed");
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file is complete before its path is handed out.
    std::ofstream(path, std::ios::binary) << HeaderFileText(SnapshotWellHeader(), HeaderRunSettings{});
    return path;
}

// The keys of a full configuration file, as the loader asks for them.
std::vector<std::string> ConfigurationKeys()
{
    // The list serves both the writing and the reading side, so a key added here is written to the
    // file and asked for as well. One key ends in a space, and the file gets it with that space
    // before the equals sign.
    std::vector<std::string> keys = {"Tempdir",          "FileName",      "LastFile",
                                     "DataFile",         "FilePath",      "RefreshTime ",
                                     "PulleyDir",        "CableType",     "PulleysCircumference",
                                     "PulsResolution",   "GammaMax",      "GammaIsAverage",
                                     "GammaFilter",      "TimeInterval",  "DepthInterval",
                                     "VScale",           "PrinterUsed",   "BlackAndWhite",
                                     "ZEVModus",         "SondeUsed",     "ScopeMaximumLevel",
                                     "ScopeCursorLevel", "ScopeSpotType", "ManualEHTVoltageComp",
                                     "MaxStackingCount", "UseSpeed",      "UseNaturalGamma",
                                     "UseTemp",          "PaletteInUse"};
    // Adds 3 x 6 = 18 numbered keys, WindStartCPS1 to UseWindCPS6, to the 29 above, which makes
    // 47.
    for (const char* prefix : {"WindStartCPS", "WindEndCPS", "UseWindCPS"}) {
        for (int i = 1; i <= 6; ++i) {
            keys.push_back(prefix + std::to_string(i));
        }
    }
    return keys;
}

std::string MakeConfigurationFile()
{
    const std::string path = TempPath("OvZEV.cfg");
    std::ofstream out(path, std::ios::binary);
    out << "[uDrelLogger]\r\n";
    for (const std::string& key : ConfigurationKeys()) {
        // The values are filler that depends on the key's length alone: "Tempdir" has 7 letters
        // and gets 0, "FileName" has 8 and gets 1234, and the largest possible value is 6 * 1234 =
        // 7404.
        out << key << "=" << (key.size() % 7) * 1234 << "\r\n";
    }
    // An INI key belongs to the last section header before it, so this header has to come after
    // the whole first group of keys.
    out << "[Spectrograph]\r\nUseBackground=yes\r\n";
    for (int zone = 1; zone <= 3; ++zone) {
        // Three keys for each of three zones, with UseBackground above, make the ten names that
        // BM_ReadEveryConfigurationKey lists by hand. A zone added here is not read there until
        // that list grows too.
        out << "BkgZ" << zone << "_Min=1.35\r\nBkgZ" << zone << "_Max=1.55\r\nBkgZ" << zone << "_Label=K\r\n";
    }
    return path;
}

void BM_OneReadOfTheHeaderBytes(benchmark::State& state)
{
    // The file comes from the same start values as in BM_ReadHeaderFile, so the gap between the
    // two times is what the header reader costs beyond fetching the bytes.
    const std::string path = MakeHeaderFile();
    std::string content;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadWholeFile(path, content));
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_OneReadOfTheHeaderBytes)->Unit(benchmark::kMicrosecond);

void BM_ReadHeaderFile(benchmark::State& state)
{
    const std::string path = MakeHeaderFile();
    CHeader header;
    for (auto _ : state) {
        benchmark::DoNotOptimize(header.ReadHeaderFile(path));
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadHeaderFile)->Unit(benchmark::kMicrosecond);

// What every header read cost when each key read the file anew.
void BM_HeaderKeyByKeyEachReadingTheFile(benchmark::State& state)
{
    const std::string path = MakeHeaderFile();
    for (auto _ : state) {
        // Six keys of one section and then one call for each entry of WellInfoKeys, every call
        // with the path again: with n entries a pass makes 6 + n separate reads.
        for (const char* key :
             {"RecMode", "Scale", "SondeLength", "OffsetGamma", "SerialNumber", "HighTemp"}) {
            benchmark::DoNotOptimize(IniReadString(path, "General", key, ""));
        }
        for (const WellInfoKey& key : WellInfoKeys()) {
            benchmark::DoNotOptimize(IniReadString(path, "WellInfo", key.name, ""));
        }
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_HeaderKeyByKeyEachReadingTheFile)->Unit(benchmark::kMicrosecond);

void BM_OneReadOfTheConfigurationBytes(benchmark::State& state)
{
    const std::string path = MakeConfigurationFile();
    std::string content;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadWholeFile(path, content));
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_OneReadOfTheConfigurationBytes)->Unit(benchmark::kMicrosecond);

void BM_ReadEveryConfigurationKey(benchmark::State& state)
{
    const std::string path = MakeConfigurationFile();
    // The key strings are built before the loop, so that their allocation does not count as
    // reading time.
    const std::vector<std::string> keys = ConfigurationKeys();
    for (auto _ : state) {
        // The object is built inside the loop so that each pass starts from the file again. Built
        // once outside, later passes could time lookups in what it already holds.
        CIni config(path, "uDrelLogger", 1);
        for (const std::string& key : keys) {
            benchmark::DoNotOptimize(config.GetString(key, ""));
        }
        // The section applies to the lookups that follow, so the keys of the first section must
        // all have been asked for by now.
        config.SetSection("Spectrograph");
        for (const char* key : {"UseBackground", "BkgZ1_Min", "BkgZ1_Max", "BkgZ1_Label", "BkgZ2_Min",
                                "BkgZ2_Max", "BkgZ2_Label", "BkgZ3_Min", "BkgZ3_Max", "BkgZ3_Label"}) {
            benchmark::DoNotOptimize(config.GetString(key, ""));
        }
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadEveryConfigurationKey)->Unit(benchmark::kMicrosecond);

// 100 MB of real header lines, not a hole: the refusal must not depend on
// the file being cheap to read.
void BM_RefuseAHundredMegabyteHeader(benchmark::State& state)
{
    const std::string path = TempPath("huge.hed");
    {
        const std::string one = HeaderFileText(SnapshotWellHeader(), HeaderRunSettings{});
        // The stream lives in this inner block so that it is flushed and closed, and the file has
        // its full size, before the first timed read.
        std::ofstream out(path, std::ios::binary);
        // The sum is tested before each copy, so the file ends on a whole copy of the text: at
        // least 104,857,600 bytes, and less than one copy more.
        for (std::size_t written = 0; written < 100u * 1024 * 1024; written += one.size()) {
            out << one;
        }
    }
    MessageBoxRecorder boxes;
    CHeader header;
    for (auto _ : state) {
        benchmark::DoNotOptimize(header.ReadHeaderFile(path));
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_RefuseAHundredMegabyteHeader)->Unit(benchmark::kMicrosecond);

} // namespace
