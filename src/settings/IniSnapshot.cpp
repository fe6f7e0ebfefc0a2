/*
 * Keeps one reading of an INI file and answers lookups from it without going back to the file.
 * Take reads the content with its stamp, then Index numbers the sections and files each value
 * under its section number and key; Lookup follows the same two steps. IsCurrent compares the kept
 * stamp with the file's present one. A file that was not read gets no index, so lookups in it find
 * nothing.
 */
#include "settings/IniSnapshot.h"

#include "settings/IniLines.h"
#include "settings/IniStore.h"

using namespace ini_lines;

namespace {

IniSnapshot::Outcome OutcomeOf(FileReadResult result)
{
    switch (result) {
    case FileReadResult::Ok:
        return IniSnapshot::Outcome::Read;
    case FileReadResult::Missing:
        return IniSnapshot::Outcome::Missing;
    case FileReadResult::TooLarge:
        return IniSnapshot::Outcome::TooLarge;
    case FileReadResult::Failed:
        break;
    }
    return IniSnapshot::Outcome::Unreadable;
}

} // namespace

std::shared_ptr<const IniSnapshot> IniSnapshot::Take(const std::string& file)
{
    std::shared_ptr<IniSnapshot> snapshot(new IniSnapshot);
    snapshot->file = file;
    snapshot->outcome = OutcomeOf(ReadWholeFile(file, snapshot->content, kIniFileSizeMax, &snapshot->stamp));
    if (snapshot->outcome == Outcome::Read) {
        snapshot->Index();
    }
    return snapshot;
}

bool IniSnapshot::IsCurrent() const
{
    return StampOf(file) == stamp;
}

// The view returned is valid only as long as the snapshot lives, so the caller must hold on to the
// snapshot while using it.
std::optional<std::string_view> IniSnapshot::Lookup(std::string_view section, std::string_view key) const
{
    const auto found = firstSections.find(Trim(section));
    if (found == firstSections.end()) {
        return std::nullopt;
    }
    const auto value = values.find({found->second, Trim(key)});
    if (value == values.end()) {
        return std::nullopt;
    }
    return value->second;
}

bool IniSnapshot::HasSection(std::string_view section) const
{
    return firstSections.contains(Trim(section));
}

void IniSnapshot::Index()
{
    // Keys before the first section, and those of a repeated section, are
    // never read.
    constexpr std::size_t kNoSection = static_cast<std::size_t>(-1);
    std::size_t current = kNoSection;
    for (const Line& line : SplitLines(content)) {
        const ParsedLine parsed = Parse(line.text);
        if (parsed.kind == LineKind::Section) {
            sectionNames.push_back(parsed.name);
            // size() is taken before the insertion, so new sections are numbered 0, 1, 2. In [A],
            // [B], [A] the last one is not added, and its entries are skipped.
            const auto [at, added] = firstSections.try_emplace(parsed.name, firstSections.size());
            current = added ? at->second : kNoSection;
        } else if (parsed.kind == LineKind::Entry && current != kNoSection) {
            // The first value of a key stays: "a=1" and then "a=2" in one section reads as 1.
            values.try_emplace({current, parsed.name}, parsed.value);
        }
    }
}

// Letters are lowered before hashing, because names that differ only in case must get the same
// hash to be found as equal.
std::size_t IniSnapshot::NoCaseHash::operator()(std::string_view text) const
{
    std::size_t hash = 14695981039346656037ull; // FNV-1a
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(LowerAscii(c))) * 1099511628211ull;
    }
    return hash;
}

bool IniSnapshot::NoCaseEqual::operator()(std::string_view a, std::string_view b) const
{
    return EqualsNoCase(a, b);
}

std::size_t IniSnapshot::SectionKeyHash::operator()(const SectionKey& k) const
{
    return NoCaseHash{}(k.key) ^ (k.section * 0x9E3779B97F4A7C15ull);
}

bool IniSnapshot::SectionKeyEqual::operator()(const SectionKey& a, const SectionKey& b) const
{
    return a.section == b.section && EqualsNoCase(a.key, b.key);
}
