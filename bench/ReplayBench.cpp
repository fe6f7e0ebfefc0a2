// Replay of a recorded run at the fastest pace the player offers (slider at
// its maximum, a 1 cm step: one record every 0.5 ms) through the main window
// with its displays: samples per second, the most hand-overs ever waiting
// for the GUI thread, and the growth of the resident memory. Both runs, of
// 10,000 and of 100,000 records, must show the same backlog and memory.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSlider>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/SharedBlocks.h"
#include "app/ZEV.h"
#include "mainwnd/ZEVDlg.h"
#include "platform/FileChooserRecorder.h"
#include "platform/MessageBoxRecorder.h"
#include "platform/ProgramFolder.h"
#include "platform/WorkerThread.h"
#include "resources/Menus.h"
#include "resources/ProbeControlIds.h"
#include "settings/Registry.h"
#include "stream/DataRecord.h"
#include "ui/probebar/PowerDlg.h"

namespace {

void WriteRun(const std::filesystem::path& folder, std::int64_t records)
{
    std::ofstream header(folder / "bench.hed", std::ios::binary | std::ios::trunc);
    // The header shares its base name with the run file and agrees with its records: both start at
    // a depth of 10000, and the 10 mm between records are the step of 1 cm.
    header << "[General]\r\nRecMode=11\r\nScale=100\r\nSondeLength=204\r\nOffsetGamma=180\r\n"
              "[WellInfo]\r\nLogMode=11\r\nstep=1\r\nStartdepth=10000\r\nWellname=Bench well\r\n";
    std::ofstream run(folder / "bench.qvd", std::ios::binary | std::ios::trunc);
    std::vector<std::uint8_t> block(512, 7);
    // The buffer has room for the largest record, so one serves them all; only the first length
    // bytes of it are written.
    std::vector<std::uint8_t> out(kMaxRecordBytes);
    for (std::int64_t i = 0; i < records; ++i) {
        DataRecord record;
        // For the longest run the last depth is 10000 + 10 * 99,999 = 1,009,990 mm, well within 32
        // bits.
        record.depthMm = static_cast<std::int32_t>(10000 + 10 * i);
        record.elapsedMs = static_cast<std::uint32_t>(i * 50);
        record.nGamma = static_cast<std::uint16_t>(i % 300);
        record.spectrumCode = 1;
        const std::size_t length = EncodeDataRecord(record, block, {}, out);
        run.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(length));
    }
}

// Resident memory in kB.
long ResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            // Skips the six characters of "VmRSS:"; stol then passes over the blanks and stops at
            // the unit behind the number.
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

void BM_ReplayFastestPace(benchmark::State& state)
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    // Qt picks its platform plugin while the application object is being built, so the variable
    // has to be set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    (void)app;

    const std::int64_t records = state.range(0);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zev_replay_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    SetProgramFolder(folder.string() + "/");
    SetRegistryStorePath((folder / "registry.ini").string());
    WriteRun(folder, records);
    MessageBoxRecorder boxes;
    FileChooserRecorder choosers;

    double seconds = 0.0;
    std::size_t highWater = 0;
    long rssGrowthKb = 0;
    std::uint64_t shown = 0;
    for (auto _ : state) {
        theApp.ResetToStartValues();
        theApp.SetRunStartValues();
        ResetRunGlobals();
        // The wait loop below ends on this flag. Still set from an earlier replay, it could end
        // the wait before the new one has got going.
        theApp.pStateFlags->playerAtEnd = false;
        CZEV_Dlg window;
        window.Create();
        window.show();
        // The answer is laid ready before the Open command, which needs a file to open.
        choosers.Choose((folder / "bench.qvd").string());
        window.OnCommand(MenuId::Open, 0);
        auto& bar = *dynamic_cast<CPowerDlg*>(window.power);
        qobject_cast<QSlider*>(bar.GetDlgItem(ProbeControlId::PlayerSpeed))
            ->triggerAction(QAbstractSlider::SliderToMaximum);
        // Handles the events that opening the file has queued, so that they fall before the two
        // baselines and count neither as replayed samples nor as memory growth.
        QApplication::processEvents();
        const std::uint64_t before = window.Shown().replayed;
        const long rssBefore = ResidentKb();
        long rssMax = rssBefore;
        QElapsedTimer clock;
        clock.start();
        bar.OnBnClickedPlay();
        std::uint64_t polls = 0;
        // Both conditions are needed: the player can reach the end while its last samples still
        // wait for this thread. Leaving on the flag alone would lose them from the count and
        // shorten the time.
        while (!theApp.pStateFlags->playerAtEnd || window.ReplayHandOvers().Pending() > 0) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            // The memory is read only at every 1000th poll, so that parsing the status file does
            // not slow the replay. A short peak between two readings can go unseen.
            if (++polls % 1000 == 0) {
                rssMax = std::max(rssMax, ResidentKb());
            }
        }
        // At one record every 0.5 ms, 10,000 records take at least 5 s, so about 2,000 samples per
        // second is the ceiling.
        seconds = clock.elapsed() / 1000.0;
        rssGrowthKb = std::max(rssMax, ResidentKb()) - rssBefore;
        shown = window.Shown().replayed - before;
        // Both figures live in the window, so they are copied out before the pass ends and
        // destroys it.
        highWater = window.ReplayHandOvers().HighWater();
        theApp.link.exitRequested = true;
        WorkerThread::UnblockAndWaitAll(std::chrono::seconds(30));
    }
    state.counters["records"] = static_cast<double>(records);
    state.counters["shown"] = static_cast<double>(shown);
    state.counters["samples_per_s"] = static_cast<double>(shown) / seconds;
    state.counters["backlog_high_water"] = static_cast<double>(highWater);
    state.counters["rss_growth_kB"] = static_cast<double>(rssGrowthKb);
    std::filesystem::remove_all(folder);
}
// One pass for each length: the results are assigned, not summed, so of several passes only the
// last would be reported.
BENCHMARK(BM_ReplayFastestPace)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
