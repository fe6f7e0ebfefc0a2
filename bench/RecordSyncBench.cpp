// What the receive thread pays per record for the sync to the disk: the
// record writer's call with the syncer attached as a recording attaches it,
// against the same call without it, each set beside the logger's frame period
// (the shortest time in which the next record can come).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "app/AcquisitionTiming.h"
#include "app/RunFileSyncer.h"
#include "app/ZEV.h"
#include "settings/SettingsGlobals.h"
#include "stream/ToolsStream.h"

namespace {

double FramePeriodMs()
{
    std::string baudText;
    return ComputeAcquisitionTiming(SnapshotParams(), baudText, true).periodMs;
}

void WriteRecords(benchmark::State& state, bool withSyncer)
{
    const std::string path = (std::filesystem::temp_directory_path() / "zev_bench_sync_run.qvd").string();
    theApp.ResetToStartValues();
    ResetSettingsGlobals();
    UpdateParams([&](AcquisitionParams& block) { block.recordingMode = RecModeTime; });
    UpdateReadback([](LoggerReadback& rb) {
        rb.spectrumMode = 1;
        rb.spectrumBytes = 512;
    });
    {
        const BlocksLock lock;
        auto& buffer1 = theApp.Spectra(lock).pSpectrumBuf1;
        for (std::size_t i = 0; i < 512; ++i) {
            buffer1[i] = static_cast<std::uint8_t>(i * 13);
        }
    }
    theApp.pStateFlags->recording = true;
    CToolsStream stream;
    RunDataFile& file = *theApp.pDataFile;

    std::unique_ptr<RunFileSyncer> syncer;
    std::int64_t written = 0;
    double depth = 0.0;
    for (auto _ : state) {
        // The file starts again now and then so that a long run stays small.
        if (written % 4096 == 0) {
            state.PauseTiming();
            if (syncer) {
                syncer->Stop();
            }
            syncer.reset();
            file.SetWriteObserver({});
            file.Open(path, true);
            if (withSyncer) {
                syncer = std::make_unique<RunFileSyncer>([&file] { return file.SyncToDisk(); });
                file.SetWriteObserver([s = syncer.get()] { s->RecordAccepted(); });
            }
            theApp.run.firstRecordPending = true;
            state.ResumeTiming();
        }
        stream.WriteDataFile(depth);
        depth += 0.1;
        ++written;
    }
    const std::uint64_t synced = syncer ? (syncer->Stop(), syncer->Synced()) : 0;
    file.SetWriteObserver({});
    const bool ok = !file.HasFailed();
    file.Close();
    std::filesystem::remove(path);
    if (!ok) {
        state.SkipWithError("the run data file refused a record");
    }
    state.SetItemsProcessed(written);
    const double periodMs = FramePeriodMs();
    state.counters["frame_period_ms"] = periodMs;
    // The receive thread's time per record as a share of the frame period.
    state.counters["share_of_frame_ppm"] =
        benchmark::Counter(static_cast<double>(written) * periodMs * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (withSyncer) {
        state.counters["records_synced"] = static_cast<double>(synced);
    }
}

void BM_RecordWithoutSyncer(benchmark::State& state)
{
    WriteRecords(state, false);
}

void BM_RecordWithSyncer(benchmark::State& state)
{
    WriteRecords(state, true);
}

BENCHMARK(BM_RecordWithoutSyncer)->UseRealTime();
BENCHMARK(BM_RecordWithSyncer)->UseRealTime();

} // namespace
