#pragma once
#include <array>
#include <cstdint>
#include <string_view>

// One colour point of a palette.
struct PalettePoint
{
    std::uint8_t position = 0;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// One colour map of the depth-log image: four points sorted by position.
struct PaletteDefinition
{
    std::array<PalettePoint, 4> points{};
    std::uint8_t defined = 0; // 1: the palette can be chosen
};

constexpr int kPaletteCount = 10;
using PaletteTable = std::array<PaletteDefinition, kPaletteCount>;
// The depth-log image may read the palettes while the settings load them:
// the table is copied and replaced whole, under the blocks' lock.
PaletteTable SnapshotPalettes();
void ReplacePalettes(const PaletteTable& palettes);

// The built-in palette 0: black, dark blue, dark red, yellow.
PaletteDefinition BuiltInPalette();

// Reads a "Palette%d" text of sixteen comma-separated integers (position, red,
// green, blue, four times, groups in any order; each number modulo 256) into a
// defined palette with its points sorted and a white-ended palette stretched
// toward 255. False when the text holds fewer than sixteen numbers.
bool ParsePaletteText(std::string_view text, PaletteDefinition& palette);

// The depth-log image registers the routine that rebuilds its colour table
// from the palette table at g_settings.paletteInUse; loading the palettes calls it.
using LogPaletteBuilder = void (*)();
void SetLogPaletteBuilder(LogPaletteBuilder builder);
void CallLogPaletteBuilder();
