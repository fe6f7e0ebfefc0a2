#include <dlfcn.h>

#include <array>
#include <cmath>
#include <cstdlib>

#include "MainWindowLinkFixture.h"
#include "app/BlockSnapshots.h"
#include "app/SharedBlocks.h"
#include "settings/SettingsGlobals.h"
#include "support/ConditionWait.h"
#include "ui/RenderCheck.h"
#include "ui/depthlog/DrawerKWBCtrl.h"

namespace {

// The winch lowers the sonde through the emulator's layered formation in the
// Down mode; each depth step becomes a row of the log image.
class DepthLogLinkTest : public MainWindowWithEmulator
{
protected:
    template <typename F> F Steering(const char* name) const
    {
        return reinterpret_cast<F>(::dlsym(emu.module, name));
    }

    // The mean colour of the spectrum columns over image rows [from, to).
    static std::array<double, 3> MeanColour(const QImage& image, int from, int to)
    {
        std::array<double, 3> sum{};
        int pixels = 0;
        for (int row = from; row < to; ++row) {
            for (int x = LogImage::kSpectrumLeft; x < LogImage::kSpectrumLeft + LogImage::kSpectrumColumns;
                 ++x) {
                const QRgb p = image.pixel(x, row);
                sum[0] += qRed(p);
                sum[1] += qGreen(p);
                sum[2] += qBlue(p);
                ++pixels;
            }
        }
        for (double& c : sum) {
            c /= pixels;
        }
        return sum;
    }

    static double Distance(const std::array<double, 3>& a, const std::array<double, 3>& b)
    {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    }
};

TEST_F(DepthLogLinkTest, TheFormationsLayersShowAsChangingColoursWhileTheWinchMoves)
{
    CZEV_Dlg& window = OpenWindow();
    auto setWinchSpeed = Steering<decltype(&::EmuSetWinchSpeed)>("EmuSetWinchSpeed");
    auto winchDepth = Steering<decltype(&::EmuGetWinchDepth)>("EmuGetWinchDepth");
    auto setFormation = Steering<decltype(&::EmuSetFormation)>("EmuSetFormation");
    auto loggerMode = Steering<decltype(&::EmuGetLoggerMode)>("EmuGetLoggerMode");
    ASSERT_TRUE(setWinchSpeed && winchDepth && setFormation && loggerMode);
    setFormation(-1.0, 0.0, 0.0); // the layered formation
    ASSERT_TRUE(WaitFor([&] { return theApp.link.linkConnected && g_linkChecks.initialCommandsSent; }));
    {
        const BlocksLock lock;
        auto& params = theApp.Params(lock);
        params.recordingMode = RecModeDown;
        params.depthInterval = 10;
        params.traceLength = 1;
        params.upGain = 20;
        params.vScale = 500; // one row per 10 cm step
    }
    theApp.link.directionDown = true;
    g_settings.scopeMaximumLevel = 1; // logarithmic: weak and strong beds both within the colour table
    window.usb.SendCmd8();
    ASSERT_TRUE(WaitFor([&] { return loggerMode() == RecModeDown; }));
    emu.SetClockRate(10.0);
    setWinchSpeed(30.0);
    // Through the clean sand of 0 to 8 m into the shale of 8 to 13 m.
    ASSERT_TRUE(WaitFor([&] { return winchDepth() >= 12.5; })) << winchDepth();
    setWinchSpeed(0.0);
    // Every step decoded is drawn before the image is read, where its gamma
    // was measured: the gamma offset above the sonde's depth.
    const double offset = SnapshotSondes().gammaOffset / 100.0;
    ASSERT_TRUE(WaitFor([&] {
        return std::abs(window.Shown().lastDepth - (theApp.run.lastLogPointDepth.load() - offset)) < 1e-6 &&
               window.drawer->refreshTimer == 0;
    }));
    // The emulator's beds lie at the sonde's depths.
    const double lastDepth = theApp.run.lastLogPointDepth;
    EXPECT_GE(window.Shown().acquired, 40u);
    EXPECT_GT(lastDepth, 11.0);

    const LogImage& image = window.drawer->Image();
    ASSERT_TRUE(image.GrowsDown());
    const int newest = image.RingRow() + LogImage::kRowsPerScreen - 1;
    // Rows are 10 cm apart, the newest at the last step shown.
    const auto rowAt = [&](double depth) {
        return newest - static_cast<int>(std::lround((lastDepth - depth) * 10));
    };
    const auto upperSand = MeanColour(image.Image(), rowAt(1.5), rowAt(4.0));
    const auto lowerSand = MeanColour(image.Image(), rowAt(4.0), rowAt(7.0));
    const auto shale = MeanColour(image.Image(), rowAt(9.0), rowAt(11.0));
    const double withinBed = Distance(upperSand, lowerSand);
    const double acrossBeds = Distance(lowerSand, shale);
    EXPECT_GT(acrossBeds, 20.0);
    EXPECT_GT(acrossBeds, 5 * withinBed) << withinBed;
    SaveRender(window.drawer->grab().toImage(), "depth_log_live_down");
}

} // namespace
