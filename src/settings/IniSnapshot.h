#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "settings/AtomicFile.h"

// A settings or header file is a few kilobytes; a file a thousand times that
// size was picked by mistake, and reading it key by key would freeze the
// window thread. It is refused unread.
constexpr std::uintmax_t kIniFileSizeMax = 4 * 1024 * 1024;

// One reading of an INI file, indexed for lookups with the rules of the store
// (IniStore.h): the first section of a name and the first key of a name in it
// count; names match regardless of ASCII letter case and of blanks around
// them.
class IniSnapshot
{
public:
    enum class Outcome
    {
        Read,
        Missing,
        Unreadable,
        TooLarge
    };

    static std::shared_ptr<const IniSnapshot> Take(const std::string& file);

    IniSnapshot(const IniSnapshot&) = delete;
    IniSnapshot& operator=(const IniSnapshot&) = delete;

    const std::string& File() const { return file; }
    Outcome GetOutcome() const { return outcome; }
    std::uintmax_t FileSize() const { return stamp.size; }
    // False once the file has been replaced or changed since it was read.
    bool IsCurrent() const;

    // The whole value without the blanks around it, or nothing.
    std::optional<std::string_view> Lookup(std::string_view section, std::string_view key) const;
    bool HasSection(std::string_view section) const;
    // In file order, repeated names included.
    const std::vector<std::string_view>& SectionNames() const { return sectionNames; }

private:
    struct NoCaseHash
    {
        std::size_t operator()(std::string_view text) const;
    };
    struct NoCaseEqual
    {
        bool operator()(std::string_view a, std::string_view b) const;
    };
    struct SectionKey
    {
        std::size_t section;
        std::string_view key;
    };
    struct SectionKeyHash
    {
        std::size_t operator()(const SectionKey& k) const;
    };
    struct SectionKeyEqual
    {
        bool operator()(const SectionKey& a, const SectionKey& b) const;
    };

    IniSnapshot() = default;
    void Index();

    std::string file;
    std::string content; // the views below point into it
    FileStamp stamp;
    Outcome outcome = Outcome::Missing;
    std::vector<std::string_view> sectionNames;
    std::unordered_map<std::string_view, std::size_t, NoCaseHash, NoCaseEqual> firstSections;
    std::unordered_map<SectionKey, std::string_view, SectionKeyHash, SectionKeyEqual> values;
};
