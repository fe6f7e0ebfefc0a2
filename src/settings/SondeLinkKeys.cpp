/*
 * Turns the link settings in use into key and value texts for a sonde's slot; the voltage is
 * passed separately from the acquisition parameters.
 */
#include "settings/SondeLinkKeys.h"

#include "settings/NumberText.h"

SondeKeys SondeLinkKeys(const AcquisitionParams& params, std::int32_t voltage)
{
    return {{"UpGain", FormatInt(params.upGain)},
            {"UpBaudDivisor", FormatInt(params.upBaudDivisor)},
            {"UpholePulseWidth", FormatInt(params.upholeDrive)},
            {"DownholeComDataDrv", FormatInt(params.downholeDrive)},
            {"Voltage", FormatInt(voltage)}};
}
