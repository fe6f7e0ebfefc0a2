#pragma once
#include <cstdint>
#include <ostream>
#include <string>

#include "app/AcquisitionBlocks.h"
#include "app/SharedBlocks.h"
#include "app/WellHeaderBlock.h"

// What a header file takes from the settings of the moment besides the well
// header block: the sonde in use, the acquisition parameters, the data file.
struct HeaderRunSettings
{
    std::int32_t serialNumber = 0;
    std::int32_t sondeLength = 0; // cm
    std::int32_t highTemp = 0;
    double gammaOffset = 0.0; // cm
    double gammaCoef = 0.0;
    std::int32_t vScale = 0;
    std::int32_t recordingMode = RecModeTime;
    std::uint16_t timeInterval = 0; // ms
    std::string dataFileName;       // name and extension, no folder
};

HeaderRunSettings CurrentRunSettings(const SondeTable& sondes, const AcquisitionParams& params,
                                     const PathSettings& paths);

// Puts the run's scale, sonde length and mode codes into the block, as the
// file about to be written will hold them.
void ApplyRunSettings(WellHeaderBlock& block, const HeaderRunSettings& run);

// The [WellInfo] key lines; "step" is the time interval in the time mode.
void WriteWellInfo(std::ostream& out, const WellHeaderBlock& block, std::uint16_t timeInterval);

// The whole header file, CR LF line ends, numbers with a decimal point
// whatever the numeric locale.
std::string HeaderFileText(const WellHeaderBlock& block, const HeaderRunSettings& run);

// Truncates toward zero; values beyond the 32-bit range are held at its ends
// and a value that is not a number gives 0.
std::int32_t TruncateToInt32(double value);
