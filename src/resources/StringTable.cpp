/*
 * Looks up interface texts by resource id in a constant table, giving German where asked and
 * English otherwise.
 */
#include "resources/StringTable.h"

namespace {

constexpr std::uint16_t kLangGerman = 0x07;

struct StringEntry
{
    int id;
    const char* english;
    const char* german; // null: same as English
};

// Windows-1252 texts.
constexpr StringEntry kStrings[] = {
    {kIdsAboutBox, "&About ZEV...",
     "&\xDC"
     "ber uDrelLogger..."},
};

} // namespace

std::string LoadResourceString(int id, std::uint16_t langId)
{
    for (const auto& entry : kStrings) {
        if (entry.id == id) {
            // Only the low ten bits count, so 0x0407 and 0x0C07 both match 0x07.
            const bool german = (langId & 0x3FF) == kLangGerman && entry.german != nullptr;
            return german ? entry.german : entry.english;
        }
    }
    return {};
}
