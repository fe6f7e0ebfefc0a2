// The scope's costs: on the receive thread per displayed sample (the owned
// copy and the hand-over), on the GUI thread per redraw of a 500-channel scope
// at 1920 x 1080 and at its size in the main window, and the memory held over
// 100,000 samples.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <fstream>
#include <unistd.h>

#include "platform/WindowHandles.h"
#include "stream/DisplayedSample.h"
#include "ui/scope/WaveCtrl.h"

namespace {

void EnsureApp()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    // Qt allows one application object per process. The first benchmark to run creates it, and it
    // is kept until the process ends because the later ones use it too.
    if (QCoreApplication::instance() == nullptr) {
        new QApplication(argc, argv);
    }
}

std::vector<std::uint8_t> NoisyBlock(unsigned seed)
{
    std::vector<std::uint8_t> block(kDisplayedBlockBytes, 0);
    block[0] = 0xE8;
    block[1] = 0x03;
    // Fills every second byte from 24 on with 0 to 96 and leaves the bytes between at zero. The
    // seed shifts the pattern: at i = 24, seed 0 gives 168 % 97 = 71 and seed 1 gives 181 % 97 =
    // 84.
    for (std::size_t i = 24; i + 1 < block.size(); i += 2) {
        block[i] = static_cast<std::uint8_t>((i * 7 + seed * 13) % 97);
    }
    return block;
}

long ResidentKb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    // statm counts in pages, so a page size of 4096 bytes makes each page 4 kB.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_ReceiveThreadPerSample(benchmark::State& state)
{
    EnsureApp();
    CWaveCtrl scope;
    const HWND handle = RegisterHandle(&scope);
    std::size_t posted = 0;
    for (auto _ : state) {
        DisplayedSamplePtr sample = CopyDisplayedSample(12.5);
        // The closure keeps its own copy of the sample pointer but only a reference to the scope,
        // so it must have run before the scope is destroyed.
        PostToWindow(handle, [&scope, sample] { scope.AddSpectrum(sample->block1, 512, 2, true); });
        // The queue is emptied every 1,000 samples to keep it from growing without end. The timer
        // is stopped meanwhile, because AddSpectrum then runs as the GUI thread's share of the
        // work.
        if (++posted % 1000 == 0) {
            state.PauseTiming();
            QApplication::processEvents();
            state.ResumeTiming();
        }
    }
    // Runs the up to 999 closures still waiting while the handle is registered and the scope
    // exists.
    QApplication::processEvents();
    UnregisterWindow(handle);
}
BENCHMARK(BM_ReceiveThreadPerSample);

void RedrawScope500(benchmark::State& state, int width, int height)
{
    EnsureApp();
    CWaveCtrl scope;
    scope.resize(width, height);
    // Ten different blocks go in before the timing starts, so the loop measures drawing alone.
    for (unsigned i = 0; i < 10; ++i) {
        scope.AddSpectrum(NoisyBlock(i), 512, 2, false);
    }
    for (auto _ : state) {
        scope.DrawSpectrum();
    }
    state.counters["width"] = scope.Picture().width();
}

void BM_RedrawScope500At1920x1080(benchmark::State& state)
{
    RedrawScope500(state, 1920, 1080);
}
BENCHMARK(BM_RedrawScope500At1920x1080)->Unit(benchmark::kMillisecond);

// The size the scope has in the main window as it opens.
void BM_RedrawScope500At838x174(benchmark::State& state)
{
    RedrawScope500(state, 838, 174);
}
BENCHMARK(BM_RedrawScope500At838x174)->Unit(benchmark::kMillisecond);

void BM_MemoryOver100000Samples(benchmark::State& state)
{
    EnsureApp();
    for (auto _ : state) {
        CWaveCtrl scope;
        scope.resize(1920, 1080);
        const std::vector<std::uint8_t> block = NoisyBlock(1);
        scope.AddSpectrum(block, 512, 2, false);
        // One sample and one redraw come before the baseline, so that memory taken at first use
        // does not count as growth.
        scope.DrawSpectrum();
        const long before = ResidentKb();
        for (int i = 0; i < 100000; ++i) {
            scope.AddSpectrum(block, 512, 2, false);
            // Redraws at i = 0, 1000 and so on, 100 times in all, so growth from drawing would
            // show up as well as growth from adding samples.
            if (i % 1000 == 0) {
                scope.DrawSpectrum();
            }
        }
        state.counters["rss_growth_kb"] = static_cast<double>(ResidentKb() - before);
    }
}
BENCHMARK(BM_MemoryOver100000Samples)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
