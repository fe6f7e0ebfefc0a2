#pragma once

// The probe-control bar's template and the ids of its controls.
constexpr int kProbeControlTemplateId = 157;

namespace ProbeControlId {
constexpr int Power = 904;
constexpr int Record = 907;
constexpr int Stop = 905;
constexpr int Pause = 1001;
constexpr int Play = 906;
constexpr int ResetPlayer = 908;
constexpr int PlayerSpeed = 909;
constexpr int LoggerSetup = 1006;
constexpr int Scope = 1005;
constexpr int Voltage = 1007;
constexpr int Current = 1008;
constexpr int ValidFrames = 1186;
constexpr int ErrorFrames = 1187;
constexpr int ElapsedTime = 1000;
constexpr int Caption = 301;
constexpr int StatusLine = 1009;
} // namespace ProbeControlId
