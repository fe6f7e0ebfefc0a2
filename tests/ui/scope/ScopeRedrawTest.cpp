/*
 * Drives a CWaveCtrl through spectra, a resize, changed settings and a clear, and compares its
 * picture after each step with that of a new one given the same history. The controls read the
 * scope's settings from the globals, so a setting is changed once for both, whereas the actions
 * are recorded and replayed on each new control. The backdrop's draw counter shows whether a step
 * caused a redraw.
 */
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "app/ZEV.h"
#include "settings/SettingsGlobals.h"
#include "stream/EnergyScale.h"
#include "support/TestApplication.h"
#include "ui/RenderCheck.h"
#include "ui/scope/WaveCtrl.h"

namespace {

// A 500-channel block of 1 s with one line at `mev`.
std::vector<std::uint8_t> LineBlock(double mev, std::uint16_t counts)
{
    // 1024 bytes are the 512 words that Add passes on as the length.
    std::vector<std::uint8_t> block(1024, 0);
    // The count time, low byte first: 0x03E8 = 1000 ms.
    block[0] = 0xE8;
    block[1] = 0x03;
    const int at = static_cast<int>(std::lround(EnergyChannel(mev, 500)));
    // The channels start at byte 24, two bytes each with the low byte first.
    block[24 + 2 * at] = static_cast<std::uint8_t>(counts & 0xFF);
    block[25 + 2 * at] = static_cast<std::uint8_t>(counts >> 8);
    return block;
}

using ScopeAction = std::function<void(CWaveCtrl&)>;

ScopeAction Add(double mev, std::uint16_t counts)
{
    // The block is captured by value, so the action can be replayed long after this call has
    // returned.
    return [block = LineBlock(mev, counts)](CWaveCtrl& scope) { scope.AddSpectrum(block, 512, 2, false); };
}

ScopeAction Resize(int width, int height)
{
    return [=](CWaveCtrl& scope) { scope.resize(width, height); };
}

// The scope settings as the test found them, given back at its end.
struct KeptScopeSettings
{
    // The initialisers read the globals as the object is made, and the destructor writes them
    // back, also when the test ends early.
    std::uint16_t fullScale = g_settings.scopeMaximumLevel;
    std::int32_t cursor = g_settings.scopeCursorLevel;
    std::int32_t spot = g_settings.scopeSpotType;
    std::int32_t zones = g_settings.useBackground;
    ~KeptScopeSettings()
    {
        g_settings.scopeMaximumLevel = fullScale;
        g_settings.scopeCursorLevel = cursor;
        g_settings.scopeSpotType = spot;
        g_settings.useBackground = zones;
    }
};

} // namespace

// A scope that lived through every change shows what a scope made afresh
// after them shows; its backdrop was drawn again only for what changed it.
TEST(ScopeRedrawTest, AKeptScopeShowsWhatAFreshScopeShows)
{
    EnsureTestApplication();
    // Must come before the assignments below, or it would keep the test's own values.
    const KeptScopeSettings foundSettings;
    g_settings.scopeMaximumLevel = 100;
    g_settings.scopeCursorLevel = 146;
    g_settings.scopeSpotType = 2;
    g_settings.useBackground = 0;
    struct Step
    {
        const char* what;
        ScopeAction action;
        // Not part of the history: the globals still hold the value when the next control is made.
        std::function<void()> setting;
        bool redrawn;
    };
    const Step steps[] = {
        {"the first spectrum", Add(1.46, 60), {}, true},
        {"more spectra", Add(2.61, 90), {}, false},
        {"the window resized", Resize(800, 240), {}, true},
        {"the full scale chosen", {}, [] { g_settings.scopeMaximumLevel = 1000; }, true},
        {"the cursor moved", {}, [] { g_settings.scopeCursorLevel = 20; }, true},
        {"zones shown", {}, [] { g_settings.useBackground = 1; }, true},
        {"cleared", [](CWaveCtrl& scope) { scope.Clear(); }, {}, false},
        {"a spectrum after the clear", Add(0.5, 40), {}, false},
    };
    // The starting size is the first entry, so the replay gives a new control the same size before
    // any spectrum.
    std::vector<ScopeAction> history{Resize(640, 180)};
    CWaveCtrl scope;
    history.front()(scope);
    for (const Step& step : steps) {
        if (step.setting) {
            step.setting();
        }
        if (step.action) {
            step.action(scope);
            // Recorded before the comparison, so the new control gets this step as well.
            history.push_back(step.action);
        }
        // Read before DrawSpectrum, so the difference below belongs to this step alone.
        const int drawsBefore = scope.Backdrop().DrawCount();
        scope.DrawSpectrum();
        CWaveCtrl fresh;
        for (const ScopeAction& action : history) {
            action(fresh);
        }
        fresh.DrawSpectrum();
        EXPECT_TRUE(scope.Picture() == fresh.Picture()) << step.what;
        EXPECT_EQ(scope.Backdrop().DrawCount() - drawsBefore, step.redrawn ? 1 : 0) << step.what;
    }
    SaveRender(scope.grab().toImage(), "scope_kept_after_changes");
}
