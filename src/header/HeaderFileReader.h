#pragma once
#include <cstdint>
#include <string>

#include "app/WellHeaderBlock.h"

// What a header file holds of what a run needs.
enum class HeaderFileState
{
    Complete,   // the file with its [General] and [WellInfo] sections
    Missing,    // no file that opens for reading
    NoGeneral,  // the file lacks [General]
    NoWellInfo, // the file lacks [WellInfo]
};

// `path` as the INI store opens it: relative names are completed against the
// program folder.
HeaderFileState InspectHeaderFile(const std::string& path);

// Reads the six run values of [General] into the block; keys that are missing
// get their defaults. True when the section is missing.
bool ReadGeneralSection(const std::string& path, WellHeaderBlock& block);

// Reads every key of [WellInfo] into the block; keys that are missing get
// their defaults, "step" the depth interval given. True when the section is
// missing.
bool ReadWellInfoSection(const std::string& path, WellHeaderBlock& block, std::int32_t defaultStep);
