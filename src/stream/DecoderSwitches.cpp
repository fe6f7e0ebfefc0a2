/*
 * Defines the shared atomic switches with their values at program start.
 */
#include "stream/DecoderSwitches.h"

std::atomic<bool> g_autoTempOn{true};
std::atomic<std::uint8_t> g_manualEhtComp{120};
std::atomic<std::uint16_t> g_maxStackingCount{60};
std::atomic<bool> g_simulator{false};
