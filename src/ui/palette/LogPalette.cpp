/*
 * Turns the four points of a colour map into a table of 256 grey and colour pixels and publishes
 * it for drawing. BuildLogPalette makes a new table and swaps the shared pointer atomically; a
 * reader takes the pointer from LogPalette and looks up levels in it.
 */
#include "ui/palette/LogPalette.h"
#include "settings/SettingsGlobals.h"

#include <atomic>
#include <cmath>

namespace {

// Starts with a zeroed table, so LogPalette has one to return before the first build.
std::atomic<std::shared_ptr<const LogPaletteTable>> g_logPalette{std::make_shared<const LogPaletteTable>()};

int Toward(int from, int to, int fromPosition, int toPosition, int level)
{
    if (toPosition == fromPosition) {
        return from;
    }
    const double step = static_cast<double>(to - from) / (toPosition - fromPosition) * (level - fromPosition);
    // The step is cut toward zero: from 10 to 0 over positions 0 to 4, level 1 gives -2.5, cut to
    // -2, hence 8.
    return (from + static_cast<int>(std::trunc(step))) & 0xFF;
}

QRgb Between(const PalettePoint& a, const PalettePoint& b, int level)
{
    return qRgba(Toward(a.red, b.red, a.position, b.position, level),
                 Toward(a.green, b.green, a.position, b.position, level),
                 Toward(a.blue, b.blue, a.position, b.position, level), 0xFF);
}

QRgb LevelColour(const std::array<PalettePoint, 4>& p, int level)
{
    // Searched from the top, so a level on a shared point takes the upper segment.
    for (int k = 2; k >= 0; --k) {
        if (p[k].position <= level && level <= p[k + 1].position) {
            return Between(p[k], p[k + 1], level);
        }
    }
    // Levels below the first point fade up from black at 0; those above the last fade to white at
    // 255.
    if (level < p[0].position) {
        return Between(PalettePoint{0, 0, 0, 0}, p[0], level);
    }
    return Between(p[3], PalettePoint{255, 255, 255, 255}, level);
}

} // namespace

LogPaletteTable MakeLogPalette(const PaletteDefinition& palette)
{
    LogPaletteTable table{};
    for (int level = 0; level < 256; ++level) {
        table[level].grey = qRgba(level, level, level, 0xFF);
        table[level].colour = LevelColour(palette.points, level);
    }
    return table;
}

void BuildLogPalette()
{
    const PaletteTable palettes = SnapshotPalettes();
    const int inUse = g_settings.paletteInUse.load();
    // A number past the last map falls back to map 0.
    const PaletteDefinition& palette = palettes[inUse < kPaletteCount ? inUse : 0];
    g_logPalette.store(std::make_shared<const LogPaletteTable>(MakeLogPalette(palette)));
}

std::shared_ptr<const LogPaletteTable> LogPalette()
{
    return g_logPalette.load();
}

QRgb LogPalettePixel(const LogPaletteTable& table, int level, bool blackAndWhite)
{
    // Wraps the level into the table: 256 reads entry 0 and -1 reads entry 255.
    const LogPaletteEntry& entry = table[static_cast<unsigned>(level) & 0xFF];
    return blackAndWhite ? entry.grey : entry.colour;
}
