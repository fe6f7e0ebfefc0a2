#pragma once

// The acquisition page's template and the ids of its controls.
constexpr int kAcquisitionPageTemplateId = 499;

namespace AcquisitionPageId {
constexpr int TraceGroup = 1238;
constexpr int TraceLength = 1237;
constexpr int SamplingGroup = 1239;
constexpr int TimeLabel = 1309;
constexpr int TimeSampling = 1594;
constexpr int CountTimeReadback = 1636;
constexpr int CountTimeUnit = 1638;
constexpr int DepthLabel = 1148;
constexpr int DepthSampling = 1593;
constexpr int DepthReadback = 1637;
constexpr int DepthUnit = 1639;
constexpr int HiddenEdit = 1143;
constexpr int HiddenArrows = 1449;
constexpr int HiddenSet = 1182;
} // namespace AcquisitionPageId
