/*
 * Classifies a header file and loads its two sections into a well header block. CHeader calls
 * InspectHeaderFile first and reads only if the state allows it, filling a copy of the shared
 * block that it publishes afterwards. Both readers select their section on the CIni before
 * fetching keys.
 */
#include "header/HeaderFileReader.h"

#include "header/MeasuredDepth.h"
#include "header/WellInfoKeys.h"
#include "settings/Ini.h"
#include "settings/IniSnapshot.h"

HeaderFileState InspectHeaderFile(CIni& file)
{
    const auto snapshot = file.ReadSnapshot();
    switch (snapshot->GetOutcome()) {
    // A file that exists but cannot be read is reported like one that is not there.
    case IniSnapshot::Outcome::Missing:
    case IniSnapshot::Outcome::Unreadable:
        return HeaderFileState::Missing;
    case IniSnapshot::Outcome::TooLarge:
        return HeaderFileState::TooLarge;
    case IniSnapshot::Outcome::Read:
        break;
    }
    if (!snapshot->HasSection("General")) {
        return HeaderFileState::NoGeneral;
    }
    if (!snapshot->HasSection("WellInfo")) {
        return HeaderFileState::NoWellInfo;
    }
    return HeaderFileState::Complete;
}

void ReadGeneralSection(CIni& ini, WellHeaderBlock& block)
{
    ini.SetSection("General");
    block.RecMode = ini.GetInt("RecMode", HeaderModeTime);
    block.Scale = ini.GetInt("Scale", 100);
    block.SondeLength = ini.GetInt("SondeLength", 204);
    // Written as "OffsetGamma " with a blank; the store ignores blanks around keys.
    block.OffsetGamma = ini.GetInt("OffsetGamma", kDefaultGammaOffsetCm);
    block.SerialNumber = ini.GetInt("SerialNumber", 0);
    // Stored as exactly 1 or 0; the SEG-2 export compares it with 1 to choose the temperature
    // step.
    block.HighTemp = ini.GetBool("HighTemp", false) ? 1 : 0;
}

void ReadWellInfoSection(CIni& ini, WellHeaderBlock& block, std::int32_t defaultStep)
{
    ini.SetSection("WellInfo");
    // WriteWellInfo walks the same table, so reading and writing agree on the keys. Each entry's
    // kind tells which of its member pointers to use.
    for (const WellInfoKey& key : WellInfoKeys()) {
        switch (key.kind) {
        case HeaderValueKind::Text: {
            const bool isAbbreviation = key.text == &WellHeaderBlock::SondeAbbreviation;
            block.*key.text = ini.GetString(key.name, isAbbreviation ? "ZEV" : "");
            break;
        }
        case HeaderValueKind::Integer: {
            std::int32_t fallback = 0;
            // Comparing member pointers singles out the fields whose default is not 0.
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
}
