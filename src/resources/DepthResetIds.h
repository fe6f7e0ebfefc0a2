#pragma once

// The depth-reset dialog's template and the ids of its controls.
constexpr int kDepthResetTemplateId = 158;

namespace DepthResetId {
constexpr int Depth = 1035;
constexpr int Ok = 1;
constexpr int Question = -1; // "Are you sure of your setting ?", never addressed
} // namespace DepthResetId
