#include "header/HeaderFileReader.h"

#include <fstream>
#include <vector>

#include "header/WellInfoKeys.h"
#include "settings/Ini.h"
#include "settings/IniStore.h"

namespace {

bool HasSection(const std::vector<std::string>& sections, const char* name)
{
    for (const std::string& section : sections) {
        if (EqualsNoCase(section, name)) {
            return true;
        }
    }
    return false;
}

} // namespace

HeaderFileState InspectHeaderFile(const std::string& path)
{
    const CIni ini(path, 1);
    if (!std::ifstream(ini.GetFileName(), std::ios::binary).is_open()) {
        return HeaderFileState::Missing;
    }
    const std::vector<std::string> sections = IniSectionNames(ini.GetFileName());
    if (!HasSection(sections, "General")) {
        return HeaderFileState::NoGeneral;
    }
    if (!HasSection(sections, "WellInfo")) {
        return HeaderFileState::NoWellInfo;
    }
    return HeaderFileState::Complete;
}

bool ReadGeneralSection(const std::string& path, WellHeaderBlock& block)
{
    CIni ini(path, 1);
    ini.SetSection("General");
    block.RecMode = ini.GetInt("RecMode", HeaderModeTime);
    block.Scale = ini.GetInt("Scale", 100);
    block.SondeLength = ini.GetInt("SondeLength", 204);
    // Written as "OffsetGamma " with a blank; the store ignores blanks around keys.
    block.OffsetGamma = ini.GetInt("OffsetGamma", 180);
    block.SerialNumber = ini.GetInt("SerialNumber", 0);
    block.HighTemp = ini.GetBool("HighTemp", false) ? 1 : 0;
    return !HasSection(IniSectionNames(ini.GetFileName()), "General");
}

bool ReadWellInfoSection(const std::string& path, WellHeaderBlock& block, std::int32_t defaultStep)
{
    CIni ini(path, 1);
    ini.SetSection("WellInfo");
    for (const WellInfoKey& key : WellInfoKeys()) {
        switch (key.kind) {
        case HeaderValueKind::Text: {
            const bool isAbbreviation = key.text == &WellHeaderBlock::SondeAbbreviation;
            block.*key.text = ini.GetString(key.name, isAbbreviation ? "ZEV" : "");
            break;
        }
        case HeaderValueKind::Integer: {
            std::int32_t fallback = 0;
            if (key.integer == &WellHeaderBlock::step) {
                fallback = defaultStep;
            } else if (key.integer == &WellHeaderBlock::LogMode) {
                fallback = HeaderModeTime;
            }
            block.*key.integer = ini.GetInt(key.name, fallback);
            break;
        }
        case HeaderValueKind::Real:
            block.*key.real = ini.GetDouble(key.name, 0.0);
            break;
        }
    }
    return !HasSection(IniSectionNames(ini.GetFileName()), "WellInfo");
}
