// What the program costs while it waits: the real main window, offscreen,
// with the logger-box emulator at real time, held in each state an operator
// leaves it in for long stretches. For each state it prints the process's CPU
// time as a share of one core, the GUI thread's wake-ups per second and the
// resident memory at the state's start and end.
//
//   bench_IdleCostBench [--seconds N] [--states no-logger,connected,streaming,recording]
//
// N is the time spent in each state (60 by default); the first state also
// includes the window's start-up settling, which is not measured.
//
// Each state is then matched by its floor: the same number of threads waking
// as often as the program's did, with nothing to do. It is what the machine
// charges for the wake-ups alone, which the ticks' periods fix, so that the
// program's own work per wake-up is the difference.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/BlockSnapshots.h"
#include "app/ZEV.h"
#include "emulator/EmulatorControl.h"
#include "link/LinkGlobals.h"
#include "mainwnd/ZEVDlg.h"
#include "platform/MessageBoxRecorder.h"
#include "platform/ProgramFolder.h"
#include "platform/WorkerThread.h"
#include "settings/Registry.h"
#include "ui/depthpanel/DephtDlg.h"
#include "ui/probebar/PowerDlg.h"

namespace {

struct Options
{
    double seconds = 60.0;
    std::vector<std::string> states = {"no-logger", "connected", "streaming", "recording"};
};

Options ParseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc) {
            options.seconds = std::atof(argv[++i]);
        } else if (arg == "--states" && i + 1 < argc) {
            options.states.clear();
            std::stringstream list(argv[++i]);
            for (std::string state; std::getline(list, state, ',');) {
                options.states.push_back(state);
            }
        } else {
            std::fprintf(stderr,
                         "usage: %s [--seconds N] [--states no-logger,connected,streaming,recording]\n",
                         argv[0]);
            std::exit(2);
        }
    }
    return options;
}

double ProcessCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The number after `key` in a /proc status file.
long StatusField(const std::string& path, const std::string& key)
{
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) == 0) {
            return std::atol(line.c_str() + key.size());
        }
    }
    return -1;
}

// Every time the GUI thread went to sleep and was woken, by a timer, an event
// or a worker's hand-over, it gave up the processor once.
long GuiThreadSwitches()
{
    const std::string path = "/proc/self/task/" + std::to_string(::gettid()) + "/status";
    return StatusField(path, "voluntary_ctxt_switches:") + StatusField(path, "nonvoluntary_ctxt_switches:");
}

// Wake-ups so far of every thread of the process, by thread id.
std::map<long, long> ThreadSwitches()
{
    std::map<long, long> switches;
    DIR* tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr) {
        return switches;
    }
    while (const dirent* entry = ::readdir(tasks)) {
        const long id = std::atol(entry->d_name);
        if (id <= 0) {
            continue;
        }
        const std::string path = "/proc/self/task/" + std::to_string(id) + "/status";
        switches[id] =
            StatusField(path, "voluntary_ctxt_switches:") + StatusField(path, "nonvoluntary_ctxt_switches:");
    }
    ::closedir(tasks);
    return switches;
}

long ResidentKb()
{
    return StatusField("/proc/self/status", "VmRSS:");
}

// Runs the GUI thread's own loop, untouched by the benchmark, for `ms`.
void RunEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool WaitFor(const std::function<bool()>& done, int limitMs = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs) {
        RunEventLoop(20);
    }
    return done();
}

struct Figures
{
    std::string state;
    double seconds = 0;
    double cpuPercent = 0;
    double wakeUpsPerSecond = 0;
    std::vector<double> workerWakeUpsPerSecond; // threads other than the GUI thread that woke
    double floorPercent = 0;
    long rssStartKb = 0;
    long rssEndKb = 0;
};

Figures Measure(const std::string& state, double seconds)
{
    Figures figures;
    figures.state = state;
    figures.rssStartKb = ResidentKb();
    const long switches = GuiThreadSwitches();
    const std::map<long, long> threadSwitches = ThreadSwitches();
    const double cpu = ProcessCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    RunEventLoop(static_cast<int>(seconds * 1000));
    figures.seconds = clock.nsecsElapsed() / 1e9;
    figures.cpuPercent = (ProcessCpuSeconds() - cpu) / figures.seconds * 100.0;
    figures.wakeUpsPerSecond = (GuiThreadSwitches() - switches) / figures.seconds;
    for (const auto& [id, count] : ThreadSwitches()) {
        const auto before = threadSwitches.find(id);
        if (id == ::gettid() || before == threadSwitches.end()) {
            continue;
        }
        const double rate = (count - before->second) / figures.seconds;
        if (rate >= 0.5) {
            figures.workerWakeUpsPerSecond.push_back(rate);
        }
    }
    figures.rssEndKb = ResidentKb();
    return figures;
}

// An event loop woken by a timer and threads woken by their sleeps, as often
// as the state's threads were, doing nothing.
double FloorPercent(const Figures& state)
{
    std::atomic<bool> done{false};
    std::vector<std::thread> workers;
    for (const double rate : state.workerWakeUpsPerSecond) {
        workers.emplace_back([rate, &done] {
            const auto period = std::chrono::duration<double>(1.0 / rate);
            while (!done) {
                std::this_thread::sleep_for(period);
            }
        });
    }
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake, &QTimer::timeout, [] {});
    const double cpu = ProcessCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    if (state.wakeUpsPerSecond >= 0.5) {
        wake.start(static_cast<int>(1000.0 / state.wakeUpsPerSecond));
    }
    RunEventLoop(static_cast<int>(state.seconds * 1000));
    wake.stop();
    const double percent = (ProcessCpuSeconds() - cpu) / (clock.nsecsElapsed() / 1e9) * 100.0;
    done = true;
    for (std::thread& worker : workers) {
        worker.join();
    }
    return percent;
}

template <typename F> F Steering(void* emulator, const char* name)
{
    auto function = reinterpret_cast<F>(::dlsym(emulator, name));
    if (function == nullptr) {
        std::fprintf(stderr, "the emulator has no %s\n", name);
        std::exit(1);
    }
    return function;
}

void Fail(const char* what)
{
    std::fprintf(stderr, "could not reach the state: %s\n", what);
    std::exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = ParseOptions(argc, argv);
    QApplication app(argc, argv);

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zev_idle_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    SetProgramFolder(folder.string() + "/");
    SetRegistryStorePath((folder / "registry.ini").string());
    std::filesystem::create_symlink(ZEV_EMULATOR_LIBRARY, folder / "libftd2xx.so");
    void* emulator = ::dlopen((folder / "libftd2xx.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (emulator == nullptr) {
        Fail("the emulator library does not load");
    }
    Steering<decltype(&::EmuReset)>(emulator, "EmuReset")();
    const auto setPlugged = Steering<decltype(&::EmuSetPlugged)>(emulator, "EmuSetPlugged");
    const auto setClockRate = Steering<decltype(&::EmuSetClockRate)>(emulator, "EmuSetClockRate");
    const auto setWinchSpeed = Steering<decltype(&::EmuSetWinchSpeed)>(emulator, "EmuSetWinchSpeed");
    const auto loggerMode = Steering<decltype(&::EmuGetLoggerMode)>(emulator, "EmuGetLoggerMode");
    MessageBoxRecorder boxes;

    theApp.ResetToStartValues();
    theApp.SetRunStartValues();
    ResetLinkGlobals();
    setPlugged(0);
    setClockRate(1.0);

    std::vector<Figures> results;
    {
        CZEV_Dlg window;
        window.Create();
        window.show();
        auto* bar = dynamic_cast<CPowerDlg*>(window.power);
        if (bar == nullptr) {
            Fail("no probe-control bar");
        }
        UpdateSondes([&](SondeTable& block) {
            block.currentIndex = 0;
            block.records[0].SerialNumber = 1;
            block.serialNumber = 1;
        });
        window.depthPanel->UpdateSerialNumber();
        // Start-up work (first draws, the settings written) is not idle cost.
        RunEventLoop(3000);

        for (const std::string& state : options.states) {
            if (state == "connected" || state == "streaming" || state == "recording") {
                setPlugged(1);
                if (!WaitFor([] { return theApp.link.linkConnected && theApp.link.linkState >= 4; })) {
                    Fail("the link does not connect");
                }
            }
            if ((state == "streaming" || state == "recording") && !bar->ShownPowered()) {
                window.depthPanel->bigDepth.ShowMagnifier();
                if (window.scope != nullptr && !window.scope->isVisible()) {
                    window.scope->show();
                }
                setWinchSpeed(5.0);
                WaitFor([&] { return !bar->IsTimerActive(CPowerDlg::kDebounceTimer); });
                bar->OnBnClickedPower();
                if (!WaitFor(
                        [&] { return !theApp.link.powerChangePending && loggerMode() == RecModeTime; })) {
                    Fail("the sonde does not power on");
                }
            }
            if (state == "recording" && !theApp.pStateFlags->recording) {
                UpdatePaths([&](PathSettings& paths) {
                    paths.dataPath = (folder / "run.dat").string();
                    paths.headerPath = (folder / "run.hed").string();
                });
                UpdateParams([&](AcquisitionParams& block) {
                    block.recordingMode = RecModeTime;
                    block.timeInterval = 250;
                });
                UpdateWellHeader([&](WellHeaderBlock& block) { block.LogMode = HeaderModeTime; });
                std::ofstream(folder / "run.hed") << "[WellInfo]\nEndDepth=-1\n";
                bar->StartRecording();
                if (!theApp.pStateFlags->recording) {
                    Fail("the recording does not start");
                }
            }
            if (state == "no-logger") {
                setPlugged(0);
            }
            // Let the change of state settle before measuring it.
            RunEventLoop(2000);
            results.push_back(Measure(state, options.seconds));
        }
        if (theApp.pStateFlags->recording) {
            bar->OnBnClickedStop();
        }
        theApp.link.exitRequested = true;
        WorkerThread::UnblockAndWaitAll(std::chrono::seconds(30));
    }
    for (Figures& f : results) {
        f.floorPercent = FloorPercent(f);
    }

    std::printf("%-10s %8s %9s %12s %14s %9s %14s %12s %10s\n", "state", "seconds", "cpu_%", "gui_wakeups/s",
                "other_wakeups/s", "floor_%", "rss_start_kB", "rss_end_kB", "rss_d_kB");
    for (const Figures& f : results) {
        double others = 0;
        for (const double rate : f.workerWakeUpsPerSecond) {
            others += rate;
        }
        std::printf("%-10s %8.1f %9.3f %12.1f %14.1f %9.3f %14ld %12ld %10ld\n", f.state.c_str(), f.seconds,
                    f.cpuPercent, f.wakeUpsPerSecond, others, f.floorPercent, f.rssStartKb, f.rssEndKb,
                    f.rssEndKb - f.rssStartKb);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
