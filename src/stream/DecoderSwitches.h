#pragma once
#include <atomic>
#include <cstdint>

// Program-wide switches the spectrum decoder and the record writer read on
// every frame; the settings loader and the scope window set them.
extern std::atomic<bool> g_autoTempOn;                // EHT value from the offset tables
extern std::atomic<std::uint8_t> g_manualEhtComp;     // EHT value while g_autoTempOn is off
extern std::atomic<std::uint16_t> g_maxStackingCount; // spectra summed before a stacking run ends
extern std::atomic<bool> g_simulator;                 // replace received spectra by the test pattern
