/*
 * Checks a header file for the values that say how its run was recorded, and builds the message
 * for the first one without a value. It works on one snapshot of the file, so all the lookups see
 * the same content.
 */
#include "header/RunHeaderCheck.h"

#include <filesystem>
#include <string_view>

#include "settings/Ini.h"
#include "settings/IniSnapshot.h"

namespace {

struct RunKey
{
    std::string_view section;
    std::string_view key;
};

constexpr RunKey kRunKeys[] = {{"General", "RecMode"}, {"WellInfo", "LogMode"}, {"WellInfo", "step"}};

} // namespace

std::string RunHeaderRefusal(std::string headerPath)
{
    CIni::MakeFullPath(headerPath, 1);
    // Taken without the settings reader, which would report a file refused
    // for its size a second time.
    const auto file = IniSnapshot::Take(headerPath);
    // Any outcome but a successful read gives an empty string, so an empty result alone does not
    // prove that the header is complete.
    if (file->GetOutcome() != IniSnapshot::Outcome::Read) {
        return {};
    }
    for (const RunKey& run : kRunKeys) {
        const auto value = file->Lookup(run.section, run.key);
        // A key that is present with nothing after it counts as missing.
        if (!value || value->empty()) {
            return "Invalid Header File !!!\n" + std::filesystem::path(headerPath).filename().string() +
                   ": no value for \"" + std::string(run.key) + "\" in [" + std::string(run.section) + "].";
        }
    }
    return {};
}
