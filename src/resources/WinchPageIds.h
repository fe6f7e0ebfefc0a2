#pragma once

// The winch page's template and the ids of its controls.
constexpr int kWinchPageTemplateId = 502;

namespace WinchPageId {
constexpr int DirectionLabel = 1217;
constexpr int Direction = 1203;
constexpr int NormalLabel = 1231;
constexpr int ResolutionLabel = 1218;
constexpr int Resolution = 1204;
constexpr int ResolutionUnit = 1232;
constexpr int ResolutionArrows = 1445;
constexpr int CircumferenceLabel = 1219;
constexpr int Circumference = 1205;
constexpr int CircumferenceUnit = 1233;
constexpr int CircumferenceArrows = 1447;
constexpr int CableLabel = 1220;
constexpr int CableType = 1206;
constexpr int Set = 1182;
} // namespace WinchPageId
