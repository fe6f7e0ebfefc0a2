#pragma once

// The SEG-2 depth-range dialog's template and the ids of its controls.
constexpr int kSetDepthPlayerTemplateId = 240;

namespace SetDepthPlayerId {
constexpr int StartDepth = 241;
constexpr int EndDepth = 242;
constexpr int Set = 1;
constexpr int All = 2;
constexpr int Infos = 1594;
constexpr int Alert = 1596;
constexpr int StartLabel = -1; // never addressed
constexpr int EndLabel = -2;
} // namespace SetDepthPlayerId
