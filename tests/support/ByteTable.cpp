/*
 * Prints bytes as hex rows, and for two byte strings prints the stretch of each around their first
 * difference.
 */
#include "support/ByteTable.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

std::string ByteTable(std::span<const std::uint8_t> bytes)
{
    std::string text;
    char cell[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(cell, sizeof cell, "%02X", bytes[i]);
        text += cell;
        text += (i % 16 == 15) ? '\n' : ' ';
    }
    return text;
}

std::string HexDiff(std::span<const std::uint8_t> actual, std::span<const std::uint8_t> expected)
{
    // When one string is the start of the other, the difference lies at the shorter one's end.
    const auto differs = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end()).first;
    const std::size_t at = static_cast<std::size_t>(differs - actual.begin());
    // Two rows before the difference and three from it on.
    const std::size_t from = at / 16 * 16 >= 32 ? at / 16 * 16 - 32 : 0;
    // Gives up to five rows, 80 bytes: a difference at offset 50 shows 16 to 95. A string that
    // ends at or before `from` gives (none).
    auto rows = [&](std::span<const std::uint8_t> b) {
        const std::size_t to = std::min(b.size(), from + 80);
        return from < to ? ByteTable(b.subspan(from, to - from)) : std::string("(none)\n");
    };
    std::ostringstream out;
    out << "sizes " << actual.size() << " and " << expected.size() << ", first difference at offset " << at
        << "\nwritten, from offset " << from << ":\n"
        << rows(actual) << "expected:\n"
        << rows(expected);
    return out.str();
}
