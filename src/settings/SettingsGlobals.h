#pragma once
#include <array>
#include <atomic>
#include <cstdint>

#include "resources/LasExportIds.h"

// Settings loaded from the configuration file and the technical switches that
// are not fields of the application's blocks. Scalars that worker threads read
// while a window may change them are atomics.

// Configuration, section "uDrelLogger".
extern std::atomic<int> g_refreshTime;                 // ms, depth-log image refresh outside replay
extern std::atomic<std::uint16_t> g_scopeMaximumLevel; // scope full scale, counts/s; 1 = logarithmic
extern std::atomic<std::int32_t> g_scopeCursorLevel;   // energy cursor, 10 keV units
extern std::atomic<std::int32_t> g_scopeSpotType;      // 0 current, 1 average, 2 both
extern std::atomic<std::uint8_t> g_manualEhtComp;      // EHT value while automatic compensation is off
extern std::atomic<std::uint16_t> g_maxStackingCount;  // spectra summed before a stacking run ends
extern std::atomic<std::int32_t> g_autoTempOn;         // automatic EHT temperature compensation

// LAS export options: energy windows 1, 2, ... at indexes 0, 1, ..., MeV; as
// many as the LAS export dialog has rows of window controls.
constexpr int kLasWindows = LasExportId::kWindowCount;
extern std::array<double, kLasWindows> g_windStartCps;
extern std::array<double, kLasWindows> g_windEndCps;
extern std::array<std::int32_t, kLasWindows> g_useWindCps;
extern std::int32_t g_useSpeed;
extern std::int32_t g_useNaturalGamma;
extern std::int32_t g_useTemp;

// Background energy zones of the scope, section "Spectrograph", MeV. The
// labels are g_bkgZ1Label.. of the application (app/ZEV.h).
extern std::atomic<std::int32_t> g_useBackground;
extern double g_bkgZ1Min, g_bkgZ1Max;
extern double g_bkgZ2Min, g_bkgZ2Max;
extern double g_bkgZ3Min, g_bkgZ3Max;

// Technical switches of the per-user key store.
extern const char* const g_technicalToolsKey;
extern std::atomic<bool> g_calibrationOn;
extern std::atomic<bool> g_simulator;    // "DebugingTools"
extern std::atomic<bool> g_debugFile;    // "DebugingFile"
extern std::atomic<bool> g_debugTrace;   // "DebugingTrace"
extern std::atomic<bool> g_errorTracing; // "ErrorTracing"

// A save that could not reach its file was reported in this run.
extern std::atomic<bool> g_settingsNotSavedShown;

// Puts every setting above back to its value before the first load.
void ResetSettingsGlobals();
