// What a settings write costs now that every replaced file is flushed to the
// disk before and after its rename: one key, and a setup page's worth of keys
// (the configuration file's 47), against the same bytes renamed into place
// without a flush, and the setup page's keys in one write as the saves now
// make it. The second argument runs a writer in the background that
// leaves dirty pages behind as a recording does, since a flush may have to
// wait for the journal that carries them.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "settings/IniStore.h"

namespace {

std::string TempPath(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / ("zev_bench_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

std::vector<std::string> ConfigurationKeys()
{
    std::vector<std::string> keys;
    for (const char* prefix : {"WindStartCPS", "WindEndCPS", "UseWindCPS"}) {
        for (int i = 1; i <= 6; ++i) {
            keys.push_back(prefix + std::to_string(i));
        }
    }
    for (int i = keys.size(); i < 47; ++i) {
        keys.push_back("Setting" + std::to_string(i));
    }
    return keys;
}

// Appends to a file without flushing it, about 2 MB a second, while alive.
class RecordingLikeWriter
{
public:
    explicit RecordingLikeWriter(bool active)
    {
        if (!active) {
            return;
        }
        thread = std::thread([this] {
            std::ofstream out(TempPath("run.dat"), std::ios::binary);
            const std::string block(20000, 'r');
            while (!stop) {
                out.write(block.data(), static_cast<std::streamsize>(block.size()));
                out.flush();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~RecordingLikeWriter()
    {
        stop = true;
        if (thread.joinable()) {
            thread.join();
        }
        std::filesystem::remove(TempPath("run.dat"));
    }

private:
    std::atomic<bool> stop{false};
    std::thread thread;
};

// A configuration file holding every key, as a save finds it.
std::string SeededConfiguration(const std::vector<std::string>& keys)
{
    const std::string path = TempPath("OvZEV.cfg");
    for (const std::string& key : keys) {
        IniWriteString(path, "Settings", key, "0");
    }
    return path;
}

void WriteKeys(benchmark::State& state, std::size_t keyCount)
{
    const std::vector<std::string> keys = ConfigurationKeys();
    const std::string path = SeededConfiguration(keys);
    RecordingLikeWriter background(state.range(0) != 0);
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (std::size_t k = 0; k < keyCount; ++k) {
            if (!IniWriteString(path, "Settings", keys[k], std::to_string(round))) {
                state.SkipWithError("write failed");
            }
        }
    }
    std::filesystem::remove(path);
}

void BM_OneSettingsKey(benchmark::State& state)
{
    WriteKeys(state, 1);
}
BENCHMARK(BM_OneSettingsKey)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SetupPageOfSettingsKeys(benchmark::State& state)
{
    WriteKeys(state, ConfigurationKeys().size());
}
BENCHMARK(BM_SetupPageOfSettingsKeys)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same keys as a save writes them now: held and put into the file in
// one replacement.
void BM_SetupPageOfSettingsKeysInOneWrite(benchmark::State& state)
{
    const std::vector<std::string> keys = ConfigurationKeys();
    const std::string path = SeededConfiguration(keys);
    RecordingLikeWriter background(state.range(0) != 0);
    int round = 0;
    for (auto _ : state) {
        ++round;
        std::vector<IniEdit> edits;
        for (const std::string& key : keys) {
            edits.push_back({"Settings", key, std::to_string(round)});
        }
        if (!IniWriteStrings(path, edits)) {
            state.SkipWithError("write failed");
        }
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_SetupPageOfSettingsKeysInOneWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: the same file's bytes written beside it and renamed over it.
void BM_OneFileRenamedWithoutFlush(benchmark::State& state)
{
    const std::string path = TempPath("OvZEV.cfg");
    std::string content;
    for (const std::string& key : ConfigurationKeys()) {
        content += key + "=0\r\n";
    }
    RecordingLikeWriter background(state.range(0) != 0);
    for (auto _ : state) {
        {
            std::ofstream out(path + ".tmp", std::ios::binary);
            out << "[Settings]\r\n" << content;
        }
        std::filesystem::rename(path + ".tmp", path);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_OneFileRenamedWithoutFlush)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
