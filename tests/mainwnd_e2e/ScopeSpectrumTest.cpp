/*
 * Streams spectra from the emulated logger into the main window's scope and checks that the
 * averaged peaks stand at the three energies the test lists. The test connects, starts the stream,
 * waits for enough spectra and then searches a band of channels around each expected energy.
 */
#include <dlfcn.h>

#include "MainWindowLinkFixture.h"
#include "emulator/EmulatorControl.h"
#include "stream/EnergyScale.h"
#include "support/ConditionWait.h"
#include "ui/RenderCheck.h"

namespace {

// Spectra from the emulated logger through the real link and decoders into
// the scope of the main window.
class ScopeSpectrumTest : public MainWindowWithEmulator
{
protected:
    // The channel of the highest average within a few channels of `mev`.
    static int PeakNear(const CWaveCtrl& scope, double mev, int channels)
    {
        const int expected = static_cast<int>(std::lround(EnergyChannel(mev, channels)));
        // The band scales with the resolution: 10 channels either side at 250 channels, 20 at 500.
        // On equal averages the lowest channel wins.
        const int reach = channels / 25;
        int best = expected - reach;
        for (int i = expected - reach; i <= expected + reach; ++i) {
            if (scope.AverageCps(i) > scope.AverageCps(best)) {
                best = i;
            }
        }
        return best;
    }
};

TEST_F(ScopeSpectrumTest, ThePeaksStandAtTheirEnergies)
{
    CZEV_Dlg& window = OpenWindow();
    // Looked up in the loaded emulator module, so the call reaches the instance that makes the
    // spectra; dlsym gives null when the symbol is missing.
    auto setFormation =
        reinterpret_cast<decltype(&::EmuSetFormation)>(::dlsym(emu.module, "EmuSetFormation"));
    ASSERT_NE(setFormation, nullptr);
    setFormation(4.0, 40.0, 40.0);
    ASSERT_TRUE(WaitFor([&] { return theApp.link.linkConnected && g_linkChecks.initialCommandsSent; }));
    emu.SetClockRate(20.0);
    window.usb.SendCmd8();
    theApp.link.sondePowered = true;
    CWaveCtrl& scope = *window.scope->scope;
    ASSERT_TRUE(WaitFor([&] { return scope.SpectraCount() >= 40; }, std::chrono::seconds(60)))
        << scope.SpectraCount();
    const int channels = scope.ChannelCount();
    ASSERT_TRUE(channels == 250 || channels == 500) << channels;
    for (const double mev : {1.46, 1.76, 2.61}) {
        const int peak = PeakNear(scope, mev, channels);
        // The tolerance narrows with finer channels: about 0.012 MeV at 250, 0.006 at 500.
        EXPECT_NEAR(ChannelEnergyMeV(peak, channels), mev, 2.94 / channels) << mev;
    }
    ASSERT_TRUE(WaitFor([&] { return !scope.IsRedrawPending() && scope.DrawCount() > 0; }));
    SaveRender(scope.Picture(), "scope_emulator_spectrum");
    theApp.link.sondePowered = false;
}

} // namespace
