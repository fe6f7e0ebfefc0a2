#pragma once

// The depth panel's template and the ids of its controls.
constexpr int kDepthPanelTemplateId = 155;

namespace DepthPanelId {
constexpr int SetDepth = 1032;
constexpr int RecordingMode = 1599;
constexpr int Magnifier = 1253;
constexpr int DepthLabel = 902;
constexpr int Depth = 901;
constexpr int DepthReference = 1598;
constexpr int Speed = 903;
constexpr int Scale = 1528;
constexpr int FullScaleCombo = 1809;
constexpr int SerialNumber = 1639;
constexpr int CountBarStart = 1512;
constexpr int CountBar = 1638;
constexpr int FullScaleButton = 1661;
constexpr int FullScale = 1513;
constexpr int CountRate = 1752;
constexpr int CountUnit = 1753;
constexpr int PaletteStrip = 1801;
constexpr int BlackAndWhite = 1467;
constexpr int UnitLabel = -1; // the "M" and "m/min" beside the counters; never addressed
} // namespace DepthPanelId
