// How much of a core the GUI thread burns while it waits for a condition
// that another thread sets without posting an event: the "CPU" column over
// the "Time" column.
#include <QCoreApplication>
#include <chrono>

#include <benchmark/benchmark.h>

#include "platform/GuiWait.h"

namespace {

void BM_GuiThreadWaitsASecond(benchmark::State& state)
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    for (auto _ : state) {
        benchmark::DoNotOptimize(WaitPumping([] { return false; }, std::chrono::seconds(1)));
    }
}
BENCHMARK(BM_GuiThreadWaitsASecond)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace
