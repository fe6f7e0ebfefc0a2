/*
 * Moves the few header values a SEG-2 export needs from the run's header file into a plain struct,
 * and from there into the shared well header.
 */
#include "export/Seg2HeaderKeys.h"

#include "app/WellHeaderBlock.h"
#include "header/MeasuredDepth.h"
#include "settings/Ini.h"

// The fallbacks given here repeat the initial values of Seg2HeaderKeys, so a change to one belongs
// in both. HighTemp is read as a yes or no but kept as 1 or 0.
Seg2HeaderKeys ReadSeg2HeaderKeys(const std::string& headerPath)
{
    CIni ini(headerPath, 1);
    const std::string general = "General";
    const std::string wellInfo = "WellInfo";
    Seg2HeaderKeys keys;
    keys.SondeLength = ini.GetInt(general, "SondeLength", 193);
    keys.OffsetGamma = ini.GetInt(general, "OffsetGamma", kDefaultGammaOffsetCm);
    keys.RecMode = ini.GetInt(general, "RecMode", 10);
    keys.HighTemp = ini.GetBool(general, "HighTemp", false) ? 1 : 0;
    keys.LogMode = ini.GetInt(wellInfo, "LogMode", 10);
    keys.step = ini.GetInt(wellInfo, "step", 10);
    keys.Company = ini.GetString(wellInfo, std::string("Company"), "");
    keys.Date = ini.GetString(wellInfo, std::string("Date"), "");
    keys.Project = ini.GetString(wellInfo, std::string("Project"), "");
    return keys;
}

// Overwrites just these nine fields; whatever else the block holds stays.
void StoreSeg2HeaderKeys(const Seg2HeaderKeys& keys, WellHeaderBlock& block)
{
    block.SondeLength = keys.SondeLength;
    block.OffsetGamma = keys.OffsetGamma;
    block.RecMode = keys.RecMode;
    block.HighTemp = keys.HighTemp;
    block.LogMode = keys.LogMode;
    block.step = keys.step;
    block.Company = keys.Company;
    block.Date = keys.Date;
    block.Project = keys.Project;
}
