// Records per second that the record writer hands to the kernel: each call
// builds one record and writes it with write(2) before it returns, so the
// figure is what a receive thread can sustain with nothing lost on a kill.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/ZEV.h"
#include "settings/SettingsGlobals.h"
#include "stream/ToolsStream.h"

namespace {

void BM_WriteRecords(benchmark::State& state)
{
    const auto blockBytes = static_cast<std::uint16_t>(state.range(0));
    const std::string path = (std::filesystem::temp_directory_path() / "zev_bench_run.qvd").string();
    theApp.ResetToStartValues();
    ResetSettingsGlobals();
    UpdateParams([&](AcquisitionParams& block) { block.recordingMode = RecModeTime; });
    UpdateReadback([&](LoggerReadback& rb) {
        rb.spectrumMode = blockBytes == 1024 ? 2 : 1;
        rb.spectrumBytes = blockBytes;
    });
    {
        const BlocksLock lock;
        auto& buffer1 = theApp.Spectra(lock).pSpectrumBuf1;
        for (std::size_t i = 0; i < blockBytes; ++i) {
            buffer1[i] = static_cast<std::uint8_t>(i * 13);
        }
    }
    theApp.pStateFlags->recording = true;
    CToolsStream stream;

    std::int64_t written = 0;
    double depth = 0.0;
    for (auto _ : state) {
        // Start the file again now and then so that a long run stays small.
        if (written % 4096 == 0) {
            state.PauseTiming();
            theApp.pDataFile->Open(path, true);
            theApp.run.firstRecordPending = true;
            state.ResumeTiming();
        }
        stream.WriteDataFile(depth);
        depth += 0.1;
        ++written;
    }
    const bool ok = !theApp.pDataFile->HasFailed();
    theApp.pDataFile->Close();
    std::filesystem::remove(path);
    if (!ok) {
        state.SkipWithError("the run data file refused a record");
    }
    state.SetItemsProcessed(written);
    state.SetBytesProcessed(written * static_cast<std::int64_t>(28 + blockBytes));
}
BENCHMARK(BM_WriteRecords)->Arg(512)->Arg(1024)->UseRealTime();

} // namespace
