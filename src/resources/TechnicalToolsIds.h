#pragma once

// The technical switches dialog's template and the ids of its controls.
constexpr int kTechnicalToolsTemplateId = 231;

namespace TechnicalToolsId {
constexpr int Calibration = 1258;
constexpr int Simulator = 1257;
constexpr int DebugFile = 1255;
constexpr int TraceFile = 1256;
constexpr int ErrorFile = 1254;
constexpr int Ok = 1;
constexpr int Cancel = 2;
} // namespace TechnicalToolsId
