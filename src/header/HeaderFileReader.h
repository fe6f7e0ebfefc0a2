#pragma once
#include <cstdint>

#include "app/WellHeaderBlock.h"

class CIni;

// What a header file holds of what a run needs.
enum class HeaderFileState
{
    Complete,   // the file with its [General] and [WellInfo] sections
    Missing,    // no file that opens for reading
    TooLarge,   // far too large to be a header file, not read
    NoGeneral,  // the file lacks [General]
    NoWellInfo, // the file lacks [WellInfo]
};

// The file that `file` names, as its getters read it.
HeaderFileState InspectHeaderFile(CIni& file);

// Reads the six run values of [General] into the block; keys that are missing
// get their defaults.
void ReadGeneralSection(CIni& file, WellHeaderBlock& block);

// Reads every key of [WellInfo] into the block; keys that are missing get
// their defaults, "step" the depth interval given.
void ReadWellInfoSection(CIni& file, WellHeaderBlock& block, std::int32_t defaultStep);
