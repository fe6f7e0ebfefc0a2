#pragma once
#include <QRgb>
#include <array>
#include <memory>

#include "settings/Palettes.h"

// One level of the depth-log image's colour table: its grey and its colour.
struct LogPaletteEntry
{
    QRgb grey = 0;
    QRgb colour = 0;
};

using LogPaletteTable = std::array<LogPaletteEntry, 256>;

// The 256 levels of a colour map, each as opaque pixels 0xAARRGGBB.
LogPaletteTable MakeLogPalette(const PaletteDefinition& palette);

// Rebuilds the table from the colour map in use. The table is replaced whole,
// so that a row being drawn keeps the table it started with.
void BuildLogPalette();
std::shared_ptr<const LogPaletteTable> LogPalette();
QRgb LogPalettePixel(const LogPaletteTable& table, int level, bool blackAndWhite);
