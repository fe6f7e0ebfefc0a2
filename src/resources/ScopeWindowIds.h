#pragma once

// The scope window's template and the ids of its controls.
constexpr int kScopeWindowTemplateId = 531;

namespace ScopeWindowId {
constexpr int ScopeControl = 1239; // the spectrum scope is made over this place
constexpr int Close = 1;
constexpr int Hidden = 2;
constexpr int FullScaleLabel = 1248;
constexpr int FullScale = 1804;
constexpr int SpotLabel = 1249;
constexpr int Spot = 1805;
constexpr int CompensationGroup = 1806;
constexpr int AutoCompensation = 1800;
constexpr int Voltage = 1243;
constexpr int VoltageSpin = 1745;
constexpr int VoltageUnit = 1643;
constexpr int Temperature = 1242;
constexpr int TemperatureUnit = 1642;
constexpr int Cursor = 1807;
constexpr int CursorSpin = 1746;
constexpr int CursorGroup = 1808;
} // namespace ScopeWindowId
