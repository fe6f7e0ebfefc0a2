#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <vector>

#include "app/AcquisitionBlocks.h"
#include "app/ZEV.h"
#include "settings/Palettes.h"
#include "stream/DisplayedSample.h"
#include "ui/depthlog/DrawerKWBCtrl.h"
#include "ui/depthlog/LogImage.h"

namespace {

QApplication& App()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

std::vector<std::uint8_t> Block()
{
    std::vector<std::uint8_t> block(512, 0);
    for (int i = 0; i < 250; ++i) {
        block[12 + 2 * i] = static_cast<std::uint8_t>(i);
    }
    return block;
}

LogRowSettings Settings()
{
    LogRowSettings settings;
    settings.countFullScale = 500;
    settings.scopeMaximumLevel = 250;
    settings.palette = std::make_shared<const LogPaletteTable>(MakeLogPalette(BuiltInPalette()));
    return settings;
}

// The receive thread's share of one sample: the copy it hands over.
void BM_ReceiveThreadHandOver(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(CopyDisplayedSample(1.0));
    }
}
BENCHMARK(BM_ReceiveThreadHandOver);

// One sample of five rows drawn after `range(0)` samples already drawn.
void BM_AddSampleAfterRun(benchmark::State& state)
{
    App();
    LogImage image;
    image.Clear();
    const auto block = Block();
    const LogRowSettings settings = Settings();
    double depth = 0.0;
    for (std::int64_t i = 0; i < state.range(0); ++i, depth += 0.1) {
        image.AddData({block, depth, 100, RecModeDown, 1, 10, 100}, settings);
    }
    for (auto _ : state) {
        image.AddData({block, depth, 100, RecModeDown, 1, 10, 100}, settings);
        depth += 0.1;
    }
}
BENCHMARK(BM_AddSampleAfterRun)->Arg(10)->Arg(1000)->Arg(100000);

// A sample after a step of 10 cm against one after a jump of 100 km, back and
// forth over a metre mark so that both draw one label per sample (one row per
// sample at 1/500 and 10 cm, so the depth marks dominate).
void BM_DepthStep(benchmark::State& state)
{
    App();
    LogImage image;
    image.Clear();
    const auto block = Block();
    const LogRowSettings settings = Settings();
    const double step = state.range(0) / 100.0;
    const double base = 4.95;
    double depth = base;
    for (auto _ : state) {
        image.AddData({block, depth, 500, RecModeDown, 1, 10, 100}, settings);
        depth = depth == base ? base + step : base;
    }
}
BENCHMARK(BM_DepthStep)->Arg(10)->Arg(10'000'000);

// One refresh of a 1920 x 1080 window after `range(0)` samples.
void BM_RefreshFullHd(benchmark::State& state)
{
    App();
    theApp.pStateFlags = std::make_unique<AppStateFlags>();
    QWidget parent;
    auto* drawer = new CDrawerKWBCtrl(); // the parent owns it
    drawer->Create(0, QRect(0, 0, 1920, 1080), &parent, 0);
    const auto block = Block();
    double depth = 0.0;
    for (std::int64_t i = 0; i < state.range(0); ++i, depth += 0.1) {
        drawer->AddData(block, depth, 100, RecModeDown, 1, 10, 100);
    }
    QImage target(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        drawer->render(&target);
    }
}
BENCHMARK(BM_RefreshFullHd)->Arg(10)->Arg(10000);

} // namespace
