#pragma once

// The probe page's template and the ids of its controls.
constexpr int kProbePageTemplateId = 503;

namespace ProbePageId {
constexpr int VoltageLabel = 1140;
constexpr int Voltage = 1142;
constexpr int VoltageUnit = 1141;
constexpr int VoltageArrows = 1448;
constexpr int SondeLabel = 1143;
constexpr int Sonde = 1250;
constexpr int Add = 1147;
constexpr int Remove = 1146;
constexpr int GammaGroup = 1144;
constexpr int MaxCpsLabel = 1148;
constexpr int MaxCps = 1809;
constexpr int Average = 1508;
constexpr int AverageCount = 1509;
constexpr int AverageArrows = 1510;
constexpr int Set = 1182;
} // namespace ProbePageId
