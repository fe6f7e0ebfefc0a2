// From a spectrum frame's arrival on the receive thread to the main window
// showing its sample on the GUI thread, with the real link and the logger-box
// emulator: median and 99th percentile over 1,000 samples.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <dlfcn.h>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "app/ZEV.h"
#include "emulator/EmulatorControl.h"
#include "link/LinkGlobals.h"
#include "mainwnd/ZEVDlg.h"
#include "platform/MessageBoxRecorder.h"
#include "platform/ProgramFolder.h"
#include "platform/WorkerThread.h"
#include "settings/Registry.h"

namespace {

using Clock = std::chrono::steady_clock;

// The main window, with the moment each sample left the receive thread.
class TimedMainWindow : public CZEV_Dlg
{
public:
    // The time is taken before the base class is called, so its own work and the hand-over to the
    // GUI thread both count in the latency. The inner block releases the mutex before that call,
    // so the base class never runs with it held.
    void DisplayAcquiredSample(DisplayedSamplePtr sample) override
    {
        {
            std::lock_guard lock(mutex);
            handedOver.push_back(Clock::now());
        }
        CZEV_Dlg::DisplayAcquiredSample(std::move(sample));
    }
    std::mutex mutex;
    // Entries are in order of arrival. The benchmark pairs entry i with the i-th call of
    // onSampleShown, so the pairing holds only as long as each sample handed over is shown once
    // and in order.
    std::deque<Clock::time_point> handedOver;
};

void BM_FrameToShownSample(benchmark::State& state)
{
    // QApplication keeps references to argc and argv, so they must live as long as it does; hence
    // the statics.
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zev_latency_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    SetProgramFolder(folder.string() + "/");
    SetRegistryStorePath((folder / "registry.ini").string());
    std::filesystem::create_symlink(ZEV_EMULATOR_LIBRARY, folder / "libftd2xx.so");
    // Loading the same file again within a process yields the copy already loaded, so a clock rate
    // set through this handle also applies to a link that loads the library from this folder.
    void* emulator = ::dlopen((folder / "libftd2xx.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    // decltype takes the function's type from its declaration without using the symbol, so the
    // bench need not link against the emulator.
    auto setClockRate = reinterpret_cast<decltype(&::EmuSetClockRate)>(::dlsym(emulator, "EmuSetClockRate"));
    MessageBoxRecorder boxes;

    constexpr std::size_t kSamples = 1000;
    std::vector<double> latenciesMs;
    for (auto _ : state) {
        theApp.ResetToStartValues();
        theApp.SetRunStartValues();
        ResetLinkGlobals();
        TimedMainWindow window;
        window.Create();
        std::vector<Clock::time_point> shownAt;
        // The callback holds a reference to shownAt, which is destroyed before the window because
        // it is declared after it. That is why the callback is cleared at the end of the pass.
        window.onSampleShown = [&](const CZEV_Dlg::ShownSamples&) { shownAt.push_back(Clock::now()); };
        while (!(theApp.link.linkConnected && g_linkChecks.initialCommandsSent)) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        // The simulated logger runs 20 times faster than real time: a frame
        // every 12.5 ms, still far apart against the hand-over.
        setClockRate(20.0);
        window.usb.SendCmd8();
        theApp.link.sondePowered = true;
        while (shownAt.size() < kSamples) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        std::lock_guard lock(window.mutex);
        // Samples keep arriving after the wait ends, so either list may hold more than 1,000
        // entries; the surplus is ignored.
        for (std::size_t i = 0; i < kSamples && i < window.handedOver.size(); ++i) {
            latenciesMs.push_back(
                std::chrono::duration<double, std::milli>(shownAt[i] - window.handedOver[i]).count());
        }
        // The flag is set before the wait so that the worker threads have a reason to end. They
        // must be done before the window they work with goes out of scope.
        theApp.link.exitRequested = true;
        WorkerThread::UnblockAndWaitAll(std::chrono::seconds(30));
        window.onSampleShown = nullptr;
    }
    std::sort(latenciesMs.begin(), latenciesMs.end());
    // With 1,000 sorted values the median is the one at index 500 and the 99th percentile the one
    // at 1000 * 99 / 100 = 990.
    state.counters["median_ms"] = latenciesMs[latenciesMs.size() / 2];
    state.counters["p99_ms"] = latenciesMs[latenciesMs.size() * 99 / 100];
    state.counters["max_ms"] = latenciesMs.back();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FrameToShownSample)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
