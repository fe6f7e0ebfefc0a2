#pragma once
#include <iterator>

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

// The controls of one energy window's row: its box, its lower bound (MeV)
// with its spin, its upper bound with its spin.
struct WindowControls
{
    int box;
    int startEdit;
    int startSpin;
    int endEdit;
    int endSpin;
};
// Windows 1, 2, ... in their order. Every place that counts the windows (the
// template's rows, the dialog, the settings, the LAS file and "las.tmp") takes
// the count from here, so a window more is a row more; a spin's position is
// its own id, so each id must be one no other control has.
inline constexpr WindowControls kWindows[] = {
    {1630, 1606, 1618, 1612, 1624}, {1631, 1607, 1619, 1613, 1625}, {1632, 1608, 1620, 1614, 1626},
    {1633, 1609, 1621, 1615, 1627}, {1634, 1610, 1622, 1616, 1628}, {1635, 1611, 1623, 1617, 1629},
};
inline constexpr int kWindowCount = static_cast<int>(std::size(kWindows));

// The window whose `control` is `id`, or -1.
constexpr int WindowWith(int WindowControls::*control, int id)
{
    for (int i = 0; i < kWindowCount; ++i) {
        if (kWindows[i].*control == id) {
            return i;
        }
    }
    return -1;
}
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
