#pragma once

// The depth magnifier's template and the ids of its controls.
constexpr int kDepthMagnifierTemplateId = 156;

namespace DepthMagnifierId {
constexpr int Depth = 901; // placeholders the counters take the rectangles of
constexpr int Speed = 903;
constexpr int DepthUnit = 1019;
constexpr int SpeedUnit = 1020;
} // namespace DepthMagnifierId
