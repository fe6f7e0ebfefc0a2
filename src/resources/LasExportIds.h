#pragma once

// The LAS export dialog's template and the ids of its controls.
constexpr int kLasExportTemplateId = 910;

namespace LasExportId {
constexpr int InputName = 911;
constexpr int SelectInput = 912;
constexpr int OutputName = 913;
constexpr int SelectOutput = 914;
constexpr int ReverseDepth = 915;
constexpr int FromDepth = 916;
constexpr int ToDepth = 917;
constexpr int Interval = 918;
constexpr int LogSpeed = 921;
constexpr int NaturalGamma = 922;
constexpr int Start = 927;
constexpr int Close = 2;
constexpr int Temp = 1813;
// Window k (1 to 6): box FirstWindowBox + k - 1, lower edit FirstWindowStart
// + k - 1 with its spin FirstStartSpin + k - 1, upper edit FirstWindowEnd +
// k - 1 with its spin FirstEndSpin + k - 1.
constexpr int FirstWindowStart = 1606;
constexpr int FirstWindowEnd = 1612;
constexpr int FirstStartSpin = 1618;
constexpr int FirstEndSpin = 1624;
constexpr int FirstWindowBox = 1630;
// Labels and frames, never addressed.
constexpr int FilesGroup = -1;
constexpr int InputLabel = -2;
constexpr int OutputLabel = -3;
constexpr int ConfigurationGroup = -4;
constexpr int RangeGroup = -5;
constexpr int FromLabel = -6;
constexpr int ToLabel = -7;
constexpr int IntervalLabel = -8;
constexpr int MmLabel = -9;
constexpr int ChannelsGroup = -10;
constexpr int WindowsGroup = -11;
constexpr int WindowHead = -12;
constexpr int MinHead = -13;
constexpr int MaxHead = -14;
} // namespace LasExportId
