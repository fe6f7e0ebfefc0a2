/*
 * Walks the table of header keys and copies each value that is not on the run list from the file
 * into the block member that its key points to.
 */
#include "ui/headerdlg/HeaderImport.h"

#include <algorithm>
#include <string_view>

#include "header/WellInfoKeys.h"
#include "settings/Ini.h"

namespace {

// The new run keeps these: they describe the run, not the well.
constexpr std::string_view kRunKeys[] = {
    "DepthUnit", "Startdepth", "EndDepth", "StartTime",         "EndTime",
    "LogMode",   "step",       "Zero",     "SondeAbbreviation",
};

bool IsRunKey(std::string_view name)
{
    // The comparison is exact, case included: "step" is skipped, but a key spelt "Step" would be
    // imported.
    return std::find(std::begin(kRunKeys), std::end(kRunKeys), name) != std::end(kRunKeys);
}

} // namespace

void ImportWellDescription(CIni& file, WellHeaderBlock& block)
{
    file.SetSection("WellInfo");
    for (const WellInfoKey& key : WellInfoKeys()) {
        if (IsRunKey(key.name)) {
            continue;
        }
        // The kind decides which pointer to member is used, so it must agree with the one set in
        // the table entry. A further well value needs only a table entry; a run value must also
        // join kRunKeys.
        switch (key.kind) {
        case HeaderValueKind::Text:
            block.*key.text = file.GetString(key.name, "");
            break;
        case HeaderValueKind::Integer:
            block.*key.integer = file.GetInt(key.name, 0);
            break;
        case HeaderValueKind::Real:
            block.*key.real = file.GetDouble(key.name, 0.0);
            break;
        }
    }
}
