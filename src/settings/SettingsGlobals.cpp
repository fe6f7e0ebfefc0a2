#include "settings/SettingsGlobals.h"

std::atomic<int> g_refreshTime{25};
std::atomic<std::uint16_t> g_scopeMaximumLevel{1};
std::atomic<std::int32_t> g_scopeCursorLevel{66};
std::atomic<std::int32_t> g_scopeSpotType{0};
std::atomic<std::uint8_t> g_manualEhtComp{120};
std::atomic<std::uint16_t> g_maxStackingCount{60};
std::atomic<std::int32_t> g_autoTempOn{1};

std::array<double, kLasWindows> g_windStartCps{};
std::array<double, kLasWindows> g_windEndCps{};
std::array<std::int32_t, kLasWindows> g_useWindCps{};
std::int32_t g_useSpeed = 0;
std::int32_t g_useNaturalGamma = 0;
std::int32_t g_useTemp = 0;

std::atomic<std::int32_t> g_useBackground{1};
double g_bkgZ1Min = 1.35, g_bkgZ1Max = 1.55;
double g_bkgZ2Min = 1.66, g_bkgZ2Max = 1.86;
double g_bkgZ3Min = 2.41, g_bkgZ3Max = 2.81;

const char* const g_technicalToolsKey = "Software\\Marvolentis\\ZEV\\TechnicalTools";
std::atomic<bool> g_calibrationOn{false};
std::atomic<bool> g_simulator{false};
std::atomic<bool> g_debugFile{false};
std::atomic<bool> g_debugTrace{false};
std::atomic<bool> g_errorTracing{false};

std::atomic<bool> g_settingsNotSavedShown{false};

void ResetSettingsGlobals()
{
    g_refreshTime = 25;
    g_scopeMaximumLevel = 1;
    g_scopeCursorLevel = 66;
    g_scopeSpotType = 0;
    g_manualEhtComp = 120;
    g_maxStackingCount = 60;
    g_autoTempOn = 1;
    g_windStartCps.fill(0.0);
    g_windEndCps.fill(0.0);
    g_useWindCps.fill(0);
    g_useSpeed = g_useNaturalGamma = g_useTemp = 0;
    g_useBackground = 1;
    g_bkgZ1Min = 1.35;
    g_bkgZ1Max = 1.55;
    g_bkgZ2Min = 1.66;
    g_bkgZ2Max = 1.86;
    g_bkgZ3Min = 2.41;
    g_bkgZ3Max = 2.81;
    g_calibrationOn = g_simulator = g_debugFile = g_debugTrace = g_errorTracing = false;
    g_settingsNotSavedShown = false;
}
