#include "settings/IniStore.h"

#include <map>
#include <memory>
#include <mutex>
#include <span>

#include "settings/AtomicFile.h"
#include "settings/IniLines.h"
#include "settings/IniSnapshot.h"

using namespace ini_lines;

namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::mutex& LockForFile(const std::string& resolvedPath)
{
    static std::mutex tableMutex;
    static std::map<std::string, std::unique_ptr<std::mutex>> locks;
    std::lock_guard guard(tableMutex);
    auto& entry = locks[resolvedPath];
    if (!entry) {
        entry = std::make_unique<std::mutex>();
    }
    return *entry;
}

struct Position
{
    bool sectionFound = false;
    std::size_t afterLastContent = 0; // line index to insert a new key at
    std::optional<std::size_t> keyLine;
};

Position Locate(const std::vector<Line>& lines, std::string_view section, std::string_view key)
{
    Position pos;
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ParsedLine parsed = Parse(lines[i].text);
        if (parsed.kind == LineKind::Section) {
            // The first section of the name is the one read and written.
            if (inSection) {
                break;
            }
            if (EqualsNoCase(parsed.name, section)) {
                inSection = true;
                pos.sectionFound = true;
                pos.afterLastContent = i + 1;
            }
            continue;
        }
        if (!inSection) {
            continue;
        }
        if (!Trim(lines[i].text).empty()) {
            pos.afterLastContent = i + 1;
        }
        // An empty key is a key too ("=value"): a second write replaces it.
        if (parsed.kind == LineKind::Entry && EqualsNoCase(parsed.name, key)) {
            pos.keyLine = i;
            return pos;
        }
    }
    return pos;
}

std::string CleanValue(std::string_view value)
{
    std::string out(value);
    for (char& c : out) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return out;
}

// The file with line `at` replaced by `replacement` (which keeps that line's
// own line end), or with `inserted` (whole lines) put before line `at`; an
// `at` past the last line appends. Every other line keeps its bytes, except
// that a last line without a line end gets one when something follows it.
std::string Rebuild(const std::vector<Line>& lines, std::size_t at, std::string_view replacement,
                    std::string_view inserted)
{
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == at && !inserted.empty()) {
            out += inserted;
        }
        out += (i == at && inserted.empty()) ? replacement : lines[i].text;
        out += lines[i].end;
    }
    if (at >= lines.size()) {
        if (!lines.empty() && lines.back().end.empty()) {
            out += kLineEnd;
        }
        out += inserted;
    }
    return out;
}

// The content with key=value set in the section (only the section ensured
// when `value` is null); the same bytes when the key holds the value already.
std::string Edited(const std::string& content, std::string_view section, std::string_view key,
                   const std::string* value)
{
    const std::vector<Line> lines = SplitLines(content);
    const Position pos = Locate(lines, Trim(section), Trim(key));
    std::string entry;
    if (value) {
        entry = std::string(Trim(key)) + "=" + *value;
    }
    const std::string entryLine = value ? entry + std::string(kLineEnd) : std::string();
    if (!pos.sectionFound) {
        std::string added = "[";
        added.append(Trim(section)).append("]").append(kLineEnd).append(entryLine);
        return Rebuild(lines, lines.size(), {}, added);
    }
    if (!value) {
        return content;
    }
    if (pos.keyLine) {
        return Rebuild(lines, *pos.keyLine, entry, {});
    }
    return Rebuild(lines, pos.afterLastContent, {}, entryLine);
}

// The edits go into the file in order, in one replacement, so that the file
// holds all of them or none, whenever the program is stopped. Edits that
// leave every byte as it was leave the file, its time and the disk alone.
bool Modify(const std::string& file, std::span<const IniEdit> edits)
{
    const std::string path = ResolvedFilePath(file);
    std::lock_guard guard(LockForFile(path));
    std::string current;
    if (ReadWholeFile(path, current) == FileReadResult::Failed) {
        return false;
    }
    std::string content = current;
    for (const IniEdit& edit : edits) {
        const std::string cleaned = edit.value ? CleanValue(*edit.value) : std::string();
        content = Edited(content, edit.section, edit.key, edit.value ? &cleaned : nullptr);
    }
    return content == current || WriteFileAtomically(path, content);
}

} // namespace

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> IniLookup(const std::string& file, std::string_view section, std::string_view key)
{
    // The value is a view into the snapshot: it is copied while the snapshot lives.
    const std::shared_ptr<const IniSnapshot> snapshot = IniSnapshot::Take(file);
    const std::optional<std::string_view> value = snapshot->Lookup(section, key);
    if (!value) {
        return std::nullopt;
    }
    return std::string(*value);
}

std::string IniReadString(const IniSnapshot& file, std::string_view section, std::string_view key,
                          std::string_view defaultValue)
{
    const std::optional<std::string_view> value = file.Lookup(section, key);
    return std::string((value ? *value : defaultValue).substr(0, kIniValueMax));
}

std::string IniReadString(const std::string& file, std::string_view section, std::string_view key,
                          std::string_view defaultValue)
{
    return IniReadString(*IniSnapshot::Take(file), section, key, defaultValue);
}

bool IniWriteString(const std::string& file, std::string_view section, std::string_view key,
                    std::string_view value)
{
    const IniEdit edit{std::string(section), std::string(key), std::string(value)};
    return Modify(file, std::span(&edit, 1));
}

bool IniWriteStrings(const std::string& file, std::span<const IniEdit> edits)
{
    return Modify(file, edits);
}

bool IniEnsureSection(const std::string& file, std::string_view section)
{
    const IniEdit edit{std::string(section), {}, std::nullopt};
    return Modify(file, std::span(&edit, 1));
}

std::vector<std::string> IniSectionNames(const std::string& file)
{
    const auto snapshot = IniSnapshot::Take(file);
    return {snapshot->SectionNames().begin(), snapshot->SectionNames().end()};
}
