#pragma once

// The recording-mode dialog's template and the ids of its controls.
constexpr int kRecordingModeTemplateId = 511;

namespace RecordingModeId {
constexpr int Group = 251;
constexpr int TimeMode = 1532;
constexpr int UpMode = 1533;
constexpr int DownMode = 1534;
constexpr int StackingMode = 1535;
constexpr int MaxCount = 1811;
constexpr int MaxCountLabel = 1812;
constexpr int Ok = 1;
} // namespace RecordingModeId
