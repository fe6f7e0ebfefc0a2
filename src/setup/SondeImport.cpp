/*
 * Reads a sonde's calibration and EHT offsets from an import file and writes a slot's keys and
 * offsets to the program's sonde files. ReadSondeImport yields a record that ImportedSondeKeys
 * turns into key lines, while ReadOffsetTable loads the file and leaves the parsing to
 * ParseOffsetBlock. WriteSondeFiles then takes the keys, from an import or from RemovedSondeKeys,
 * together with optional offset bytes. It keeps the earlier contents in memory first, so that a
 * failed table write can undo the offsets. Failures travel as result codes, an empty optional or a
 * text; only ReadOffsetTable shows messages itself.
 */
#include "setup/SondeImport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/FileTroubleText.h"
#include "platform/MessageBox.h"
#include "settings/AtomicFile.h"
#include "settings/IniStore.h"
#include "settings/NumberText.h"

namespace {

constexpr std::size_t kMaxLine = 99;
constexpr std::uintmax_t kMaxImportBytes = 4 * 1024 * 1024;

std::string SlotSection(int slot)
{
    return "Sonde" + std::to_string(slot);
}

std::string YesNo(int value)
{
    return value != 0 ? "yes" : "no";
}

// One line of the block: the index, then the value after the first ',' (or
// ';'). A line with neither, or a value outside a byte, makes the file bad.
bool ParseOffsetLine(std::string_view line, int& index, int& value)
{
    std::size_t separator = line.find(',');
    if (separator == std::string_view::npos) {
        separator = line.find(';');
    }
    if (separator == std::string_view::npos) {
        return false;
    }
    index = ParseIntPrefix(line.substr(0, separator));
    value = ParseIntPrefix(line.substr(separator + 1));
    return value >= 0 && value <= 255;
}

// The views point into text, which must outlive them. Both "\n" and "\r\n" endings are accepted,
// and a final newline adds no empty line.
std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // Characters past the 99th are dropped, not carried over to the next line.
        lines.push_back(line.substr(0, kMaxLine));
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool WriteKeys(const std::string& table, int slot, const SondeKeys& keys)
{
    // All keys go into one call, so the slot's section changes in a single write of the table.
    std::vector<IniEdit> edits;
    for (const auto& [key, value] : keys) {
        edits.push_back({SlotSection(slot), key, value});
    }
    return IniWriteStrings(table, edits);
}

} // namespace

std::optional<SondeRecord> ReadSondeImport(const std::string& path)
{
    const auto value = [&](const char* key) { return IniLookup(path, "Sonde", key); };
    // Coefficients are single precision, and so are their bounds: 0.01 as a
    // float lies just below the double 0.01.
    const auto number = [&](const char* key, float fallback) {
        const auto text = value(key);
        return text ? static_cast<float>(ParseDoublePrefix(*text)) : fallback;
    };
    const auto flag = [&](const char* key) {
        const auto text = value(key);
        // "YES" and "1" give 1; "no", "2" and a missing key give 0.
        return text && (EqualsNoCase(*text, "yes") || ParseIntPrefix(*text) == 1) ? 1 : 0;
    };
    const auto serial = value("SerialNumber");
    if (!serial) {
        return std::nullopt;
    }
    SondeRecord sonde;
    sonde.SerialNumber = ParseIntPrefix(*serial);
    const auto length = value("SondeLength");
    sonde.SondeLength = length ? ParseIntPrefix(*length) : 193;
    const auto offset = value("GammaOffset");
    sonde.GammaOffset = offset ? ParseIntPrefix(*offset) : 15;
    const float gammaCoef = number("GammaCoef", 1.0f);
    // The two bounds act differently: 12.5 is cut to 10, but 0.005 becomes 0.15 and not 0.01.
    sonde.GammaCoef = gammaCoef > 10.0f ? 10.0 : gammaCoef < 0.01f ? 0.15 : static_cast<double>(gammaCoef);
    sonde.UseRangCoef = flag("UseRangCoef");
    // With the flag off, the coefficients are fixed at 0, 1, 0, 0, whatever the file holds for
    // them.
    sonde.RangeCoef0 = sonde.UseRangCoef ? number("RangeCoef0", 0.0f) : 0.0;
    sonde.RangeCoef1 = sonde.UseRangCoef ? number("RangeCoef1", 1.0f) : 1.0;
    sonde.RangeCoef2 = sonde.UseRangCoef ? number("RangeCoef2", 0.0f) : 0.0;
    sonde.RangeCoef3 = sonde.UseRangCoef ? number("RangeCoef3", 0.0f) : 0.0;
    sonde.HighTemp = flag("HighTemp");
    return sonde;
}

// Entries are taken strictly in sequence. After the marker, the lines "0,5", "0,9", "2,7", "1,8"
// store 5 at 0 and 8 at 1; the other two are skipped because their index is not the next one due.
// Skipped lines must still parse, or the block is bad. On a bad result the table may already be
// partly overwritten.
OffsetTableResult ParseOffsetBlock(std::string_view text, EhtOffsetTable& table, std::string_view marker)
{
    bool inBlock = false;
    int stored = 0;
    for (const std::string_view line : Lines(text)) {
        if (!inBlock) {
            inBlock = line.substr(0, marker.size()) == marker;
            continue;
        }
        int index = 0, value = 0;
        if (!ParseOffsetLine(line, index, value)) {
            return OffsetTableBad;
        }
        if (index == stored) {
            table[stored++] = static_cast<std::uint8_t>(value);
        }
        // Reading stops at the last entry, so text after the block is never checked.
        if (stored == kEhtTableSize) {
            return OffsetTableOk;
        }
    }
    return OffsetTableBad;
}

OffsetTableResult ReadOffsetTable(const std::string& path, EhtOffsetTable& table, const std::string& marker)
{
    std::string content;
    const FileReadResult read = ReadWholeFile(path, content, kMaxImportBytes);
    if (read == FileReadResult::Missing) {
        AfxMessageBox(
            FileTroubleText("Trouble opening file. Transfer aborted !!!", path, std::strerror(errno)),
            MB_ICONSTOP);
        return OffsetTableCannotOpen;
    }
    if (read != FileReadResult::Ok) {
        // A file over the size limit is no system error, so errno has no reason to offer and a
        // fixed text is used.
        const std::string reason = read == FileReadResult::TooLarge ? "too large" : std::strerror(errno);
        AfxMessageBox(FileTroubleText("Trouble for read file. Transfer aborted !!!", path, reason),
                      MB_ICONSTOP);
        return OffsetTableReadFailed;
    }
    return ParseOffsetBlock(content, table, marker);
}

SondeFilePaths SondeFilesIn(const std::string& programFolder)
{
    // The folder is joined as it stands and must end with its separator: "zev/" gives
    // "zev/Ressources/OvZEV.tol".
    const std::string base = programFolder + "Ressources/OvZEV";
    return {base + ".tol", base + ".off", base + ".of~"};
}

SondeKeys ImportedSondeKeys(const SondeRecord& sonde)
{
    char serial[16];
    // Short serial numbers are padded with zeros, 42 becoming "0042"; 16 bytes also hold the
    // longest negative int.
    std::snprintf(serial, sizeof serial, "%04d", sonde.SerialNumber);
    // Every key, the range coefficients too: a slot overwritten by a sonde
    // without them must not keep the previous sonde's.
    return {{"SerialNumber", serial},
            {"SondeLength", FormatInt(sonde.SondeLength)},
            {"GammaCoef", FormatGeneral(sonde.GammaCoef)},
            {"GammaOffset", FormatInt(static_cast<long long>(sonde.GammaOffset))},
            {"UseRangCoef", YesNo(sonde.UseRangCoef)},
            {"RangeCoef0", FormatGeneral(sonde.RangeCoef0)},
            {"RangeCoef1", FormatGeneral(sonde.RangeCoef1)},
            {"RangeCoef2", FormatGeneral(sonde.RangeCoef2)},
            {"RangeCoef3", FormatGeneral(sonde.RangeCoef3)},
            {"HighTemp", YesNo(sonde.HighTemp)}};
}

SondeKeys RemovedSondeKeys()
{
    // The range coefficients are not listed, so a removal sends no edit for them and only switches
    // their use off.
    return {{"SerialNumber", "-"}, {"SondeLength", "300"}, {"GammaOffset", "150"},
            {"GammaCoef", "1"},    {"UseRangCoef", "no"},  {"HighTemp", "no"}};
}

// The order is snapshots, offsets, table, backup. Without offsets, neither the offset file nor the
// backup gets new content. The failure pointer is written without a check, so it must not be null.
bool WriteSondeFiles(const SondeFilePaths& paths, int slot, const SondeKeys& keys,
                     const std::vector<std::uint8_t>* offsets, std::string* failure)
{
    FileBefore table, previousOffsets;
    // Both files are read before either is written; a file that cannot be kept stops the call
    // while nothing has changed.
    for (const auto& [path, before] : {std::pair{&paths.table, &table}, {&paths.offsets, &previousOffsets}}) {
        if (!KeepFileBefore(*path, *before)) {
            *failure =
                FileTroubleText("Trouble for read file. Transfer aborted !!!", *path, std::strerror(errno));
            return false;
        }
    }
    if (offsets) {
        const std::string bytes(offsets->begin(), offsets->end());
        if (!WriteFileAtomically(paths.offsets, bytes)) {
            *failure = FileTroubleText("Trouble create offset file.", paths.offsets, std::strerror(errno));
            return false;
        }
    }
    if (!WriteKeys(paths.table, slot, keys)) {
        // The reason is saved first, because putting the offsets back can overwrite errno.
        const int reason = errno;
        // The table is written whole or not at all: only the offsets go back.
        PutFileBack(paths.offsets, previousOffsets);
        *failure =
            FileTroubleText("Trouble writing the sonde table file.", paths.table, std::strerror(reason));
        return false;
    }
    // The old offsets come from memory, as the file on disk is already replaced. If there was no
    // offset file, no backup is made. A failed backup still returns true, with its text in the
    // failure string, because the table and offsets are already stored.
    if (offsets && previousOffsets.existed && !WriteFileAtomically(paths.backup, previousOffsets.content)) {
        *failure =
            FileTroubleText("Trouble writing the offset backup file.", paths.backup, std::strerror(errno));
    }
    return true;
}
