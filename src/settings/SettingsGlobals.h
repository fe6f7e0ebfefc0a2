#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "app/CopyableAtomic.h"
#include "resources/LasExportIds.h"

// LAS export options: energy windows 1, 2, ... at indexes 0, 1, ..., MeV; as
// many as the LAS export dialog has rows of window controls.
constexpr int kLasWindows = LasExportId::kWindowCount;

// Settings loaded from the configuration file and the technical switches that
// are not fields of the application's blocks, with their values before the
// first load. Scalars that worker threads read while a window may change them
// are atomics.
struct SettingsGlobals
{
    // Configuration, section "uDrelLogger".
    CopyableAtomic<int> refreshTime{25};                // ms, depth-log image refresh outside replay
    CopyableAtomic<std::uint16_t> scopeMaximumLevel{1}; // scope full scale, counts/s; 1 = logarithmic
    CopyableAtomic<std::int32_t> scopeCursorLevel{66};  // energy cursor, 10 keV units
    CopyableAtomic<std::int32_t> scopeSpotType{0};      // 0 current, 1 average, 2 both
    CopyableAtomic<std::uint8_t> manualEhtComp{120};    // EHT value while automatic compensation is off
    CopyableAtomic<std::uint16_t> maxStackingCount{60}; // spectra summed before a stacking run ends
    CopyableAtomic<std::int32_t> autoTempOn{1};         // automatic EHT temperature compensation
    CopyableAtomic<std::uint8_t> paletteInUse{0};       // the depth-log image's colour map, 0 to 9

    // LAS export options.
    std::array<double, kLasWindows> windStartCps{};
    std::array<double, kLasWindows> windEndCps{};
    std::array<std::int32_t, kLasWindows> useWindCps{};
    std::int32_t useSpeed = 0;
    std::int32_t useNaturalGamma = 0;
    std::int32_t useTemp = 0;

    // Background energy zones of the scope, section "Spectrograph", MeV, and
    // their labels.
    CopyableAtomic<std::int32_t> useBackground{1};
    double bkgZ1Min = 1.35, bkgZ1Max = 1.55;
    double bkgZ2Min = 1.66, bkgZ2Max = 1.86;
    double bkgZ3Min = 2.41, bkgZ3Max = 2.81;
    std::string bkgZ1Label = "1";
    std::string bkgZ2Label = "2";
    std::string bkgZ3Label = "3";

    // The program folder as the last load of the configuration found it.
    std::string appDirectory = "c:";

    // Technical switches of the per-user key store.
    CopyableAtomic<bool> calibrationOn{false};
    CopyableAtomic<bool> simulator{false};    // "DebugingTools"
    CopyableAtomic<bool> debugFile{false};    // "DebugingFile"
    CopyableAtomic<bool> debugTrace{false};   // "DebugingTrace"
    CopyableAtomic<bool> errorTracing{false}; // "ErrorTracing"

    // A save that could not reach its file was reported in this run.
    CopyableAtomic<bool> settingsNotSavedShown{false};
};

extern SettingsGlobals g_settings;

extern const char* const g_technicalToolsKey;

// Puts every setting back to its value before the first load.
void ResetSettingsGlobals();
