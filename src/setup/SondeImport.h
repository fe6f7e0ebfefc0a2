#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/AcquisitionBlocks.h"
#include "settings/SondeLinkKeys.h"

// The sonde import file: a [Sonde] section with the calibration, then, after
// a line that begins with the marker "~A", 256 lines "index,value" (or
// "index;value") of EHT offsets.

// The calibration of the file, clamped as the program uses it; nothing when
// the file cannot be read or holds no serial number.
std::optional<SondeRecord> ReadSondeImport(const std::string& path);

// Result codes of ReadOffsetTable.
enum OffsetTableResult : int
{
    OffsetTableOk = 0,
    OffsetTableCannotOpen = 1,
    OffsetTableReadFailed = 2,
    OffsetTableBad = 3, // short, or a line without separator or value outside 0..255
};
// The 256 offsets of the block after `marker`, entries stored in index order.
OffsetTableResult ParseOffsetBlock(std::string_view text, EhtOffsetTable& table, std::string_view marker);
// Reads the file and parses its block; reports the codes 1 and 2 itself.
OffsetTableResult ReadOffsetTable(const std::string& path, EhtOffsetTable& table, const std::string& marker);

// The three sonde files of a program folder.
struct SondeFilePaths
{
    std::string table;   // sonde table
    std::string offsets; // EHT offset tables of the ten slots
    std::string backup;  // the offset file before the last import
};
SondeFilePaths SondeFilesIn(const std::string& programFolder);

// The key lines of a slot's section as an import or a removal writes them.
SondeKeys ImportedSondeKeys(const SondeRecord& sonde);
SondeKeys RemovedSondeKeys();

// Writes the slot's keys into the sonde table and, when `offsets` is given,
// replaces the offset file with it (keeping the previous one as the backup).
// Either every file is written or, on false, every file is as it was.
bool WriteSondeFiles(const SondeFilePaths& paths, int slot, const SondeKeys& keys,
                     const std::vector<std::uint8_t>* offsets, std::string* failure);
