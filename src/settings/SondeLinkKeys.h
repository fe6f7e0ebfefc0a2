#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/AcquisitionBlocks.h"

// Key lines of a slot of the sonde table, "key" and "value" in the order
// they are written.
using SondeKeys = std::vector<std::pair<std::string, std::string>>;

// The link values in use as the slot of the sonde in use keeps them:
// "UpGain", "UpBaudDivisor", "UpholePulseWidth", "DownholeComDataDrv" and
// "Voltage".
SondeKeys SondeLinkKeys(const AcquisitionParams& params, std::int32_t voltage);
