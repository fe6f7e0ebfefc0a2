/*
 * Holds the table of colour palettes and turns palette text into entries for it. Parsing works on
 * local copies and touches no shared state; the finished table is then swapped in whole and read
 * back as a copy, both under the blocks' lock. The registered builder is kept apart in an atomic
 * and runs only when CallLogPaletteBuilder is called, so a new table has to be stored before that
 * call for the builder to see it.
 */
#include "settings/Palettes.h"

#include <algorithm>
#include <cstddef>
#include <mutex>

#include "app/ZEV.h"

namespace {
// Read and replaced whole under the blocks' lock.
PaletteTable g_palettes{};
} // namespace

namespace {

std::atomic<LogPaletteBuilder> g_logPaletteBuilder{nullptr};

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// One number as a "%d" conversion reads it: blanks, an optional sign, digits.
bool ReadNumber(std::string_view text, std::size_t& pos, long long& value)
{
    while (pos < text.size() && IsSpace(text[pos])) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    std::size_t digits = 0;
    unsigned long long magnitude = 0;
    // Masking at each step keeps the magnitude below 2^32, so no length of digits overflows and
    // the negation below fits a long long.
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        // Only the low 8 bits count, so the low bits of a long number suffice.
        magnitude = (magnitude * 10 + static_cast<unsigned>(text[pos] - '0')) & 0xFFFFFFFFULL;
        ++pos;
        ++digits;
    }
    if (digits == 0) {
        return false;
    }
    value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    return true;
}

} // namespace

PaletteDefinition BuiltInPalette()
{
    PaletteDefinition palette;
    palette.points = {{{0, 0, 0, 0}, {44, 0, 0, 128}, {128, 128, 0, 0}, {255, 255, 255, 0}}};
    palette.defined = 1;
    return palette;
}

bool ParsePaletteText(std::string_view text, PaletteDefinition& palette)
{
    std::array<std::uint8_t, 16> numbers{};
    std::size_t pos = 0;
    for (int i = 0; i < 16; ++i) {
        long long value = 0;
        if (!ReadNumber(text, pos, value)) {
            return false;
        }
        // The low byte is the number modulo 256, also for negatives: 300 gives 44 and -1 gives
        // 255.
        numbers[i] = static_cast<std::uint8_t>(value & 0xFF);
        // A comma must follow each of the first fifteen numbers directly; whatever comes after the
        // sixteenth is ignored.
        if (i < 15) {
            if (pos >= text.size() || text[pos] != ',') {
                return false;
            }
            ++pos;
        }
    }
    std::array<PalettePoint, 4> groups{};
    for (int g = 0; g < 4; ++g) {
        groups[g] = {numbers[4 * g], numbers[4 * g + 1], numbers[4 * g + 2], numbers[4 * g + 3]};
    }
    std::array<std::uint8_t, 4> positions{};
    for (int g = 0; g < 4; ++g) {
        positions[g] = groups[g].position;
    }
    // Only the positions are sorted; the loop below then fetches the group belonging to each. Of
    // two groups at position 10 the first is taken twice and the second dropped.
    std::sort(positions.begin(), positions.end());

    PaletteDefinition parsed;
    parsed.defined = 1;
    for (int p = 0; p < 4; ++p) {
        // The first group with this position, so equal positions repeat it.
        for (const PalettePoint& group : groups) {
            if (group.position == positions[p]) {
                parsed.points[p] = group;
                break;
            }
        }
    }
    const PalettePoint& last = parsed.points[3];
    // A last position of 0 gives no factor: such a palette stays unscaled.
    if (last.red == 255 && last.green == 255 && last.blue == 255 && last.position != 0) {
        // Whole-number division: a last position of 100 gives factor 2, so 0, 30, 60, 100 become
        // 0, 60, 120, 200. No product passes 255, since the last position is the largest.
        const int factor = 255 / last.position;
        for (PalettePoint& point : parsed.points) {
            point.position = static_cast<std::uint8_t>(point.position * factor);
        }
    }
    // Assigned only on success, so a false return leaves the caller's palette as it was.
    palette = parsed;
    return true;
}

PaletteTable SnapshotPalettes()
{
    // Held until the returned copy is made.
    const BlocksLock lock;
    return g_palettes;
}

void ReplacePalettes(const PaletteTable& palettes)
{
    const BlocksLock lock;
    g_palettes = palettes;
}

void SetLogPaletteBuilder(LogPaletteBuilder builder)
{
    g_logPaletteBuilder = builder;
}

void CallLogPaletteBuilder()
{
    // No lock is taken here, and a null pointer means that no builder is registered.
    if (LogPaletteBuilder builder = g_logPaletteBuilder.load()) {
        builder();
    }
}
