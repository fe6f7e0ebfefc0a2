#include "settings/IniStore.h"

#include <map>
#include <memory>
#include <mutex>

#include "settings/AtomicFile.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// One line of the file: its text and its own line end ("\r\n", "\n" or none
// for a last line without one), so that untouched lines are written back as
// they were.
struct Line
{
    std::string_view text;
    std::string_view end;
};

enum class LineKind
{
    Section,
    Entry,
    Other
};

struct ParsedLine
{
    LineKind kind = LineKind::Other;
    std::string_view name; // section name or key
    std::string_view value;
};

std::vector<Line> SplitLines(std::string_view content)
{
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < content.size()) {
        std::size_t nl = content.find('\n', pos);
        if (nl == std::string_view::npos) {
            lines.push_back({content.substr(pos), {}});
            break;
        }
        std::size_t textEnd = (nl > pos && content[nl - 1] == '\r') ? nl - 1 : nl;
        lines.push_back({content.substr(pos, textEnd - pos), content.substr(textEnd, nl + 1 - textEnd)});
        pos = nl + 1;
    }
    return lines;
}

ParsedLine Parse(std::string_view text)
{
    ParsedLine parsed;
    std::string_view trimmed = Trim(text);
    if (!trimmed.empty() && trimmed.front() == '[') {
        std::string_view inner = trimmed.substr(1);
        // Up to the last bracket, so that a name may hold brackets itself
        // (the error log's sections are bracketed time stamps).
        std::size_t close = inner.rfind(']');
        parsed.kind = LineKind::Section;
        parsed.name = Trim(inner.substr(0, close));
        return parsed;
    }
    std::size_t eq = trimmed.find('=');
    if (eq == std::string_view::npos)
        return parsed;
    parsed.kind = LineKind::Entry;
    parsed.name = Trim(trimmed.substr(0, eq));
    parsed.value = Trim(trimmed.substr(eq + 1));
    return parsed;
}

std::mutex& LockForFile(const std::string& resolvedPath)
{
    static std::mutex tableMutex;
    static std::map<std::string, std::unique_ptr<std::mutex>> locks;
    std::lock_guard guard(tableMutex);
    auto& entry = locks[resolvedPath];
    if (!entry)
        entry = std::make_unique<std::mutex>();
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
            if (inSection)
                break;
            if (EqualsNoCase(parsed.name, section)) {
                inSection = true;
                pos.sectionFound = true;
                pos.afterLastContent = i + 1;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (!Trim(lines[i].text).empty())
            pos.afterLastContent = i + 1;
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
    for (char& c : out)
        if (c == '\r' || c == '\n')
            c = ' ';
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
        if (i == at && !inserted.empty())
            out += inserted;
        out += (i == at && inserted.empty()) ? replacement : lines[i].text;
        out += lines[i].end;
    }
    if (at >= lines.size()) {
        if (!lines.empty() && lines.back().end.empty())
            out += kLineEnd;
        out += inserted;
    }
    return out;
}

bool Modify(const std::string& file, std::string_view section, std::string_view key, const std::string* value)
{
    const std::string path = ResolvedFilePath(file);
    std::lock_guard guard(LockForFile(path));
    std::string content;
    if (ReadWholeFile(path, content) == FileReadResult::Failed)
        return false;
    const std::vector<Line> lines = SplitLines(content);
    const Position pos = Locate(lines, Trim(section), Trim(key));
    std::string entry;
    if (value)
        entry = std::string(Trim(key)) + "=" + *value;
    const std::string entryLine = value ? entry + std::string(kLineEnd) : std::string();
    if (!pos.sectionFound) {
        std::string added = "[" + std::string(Trim(section)) + "]" + std::string(kLineEnd) + entryLine;
        return WriteFileAtomically(path, Rebuild(lines, lines.size(), {}, added));
    }
    if (!value)
        return true;
    if (pos.keyLine)
        return WriteFileAtomically(path, Rebuild(lines, *pos.keyLine, entry, {}));
    return WriteFileAtomically(path, Rebuild(lines, pos.afterLastContent, {}, entryLine));
}

} // namespace

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

std::optional<std::string> IniLookup(const std::string& file, std::string_view section, std::string_view key)
{
    std::string content;
    if (ReadWholeFile(file, content) != FileReadResult::Ok)
        return std::nullopt;
    const std::vector<Line> lines = SplitLines(content);
    const Position pos = Locate(lines, Trim(section), Trim(key));
    if (!pos.keyLine)
        return std::nullopt;
    return std::string(Parse(lines[*pos.keyLine].text).value);
}

std::string IniReadString(const std::string& file, std::string_view section, std::string_view key,
                          std::string_view defaultValue)
{
    std::optional<std::string> value = IniLookup(file, section, key);
    std::string text = value ? *value : std::string(defaultValue);
    if (text.size() > kIniValueMax)
        text.resize(kIniValueMax);
    return text;
}

bool IniWriteString(const std::string& file, std::string_view section, std::string_view key,
                    std::string_view value)
{
    const std::string cleaned = CleanValue(value);
    return Modify(file, section, key, &cleaned);
}

bool IniEnsureSection(const std::string& file, std::string_view section)
{
    return Modify(file, section, {}, nullptr);
}

std::vector<std::string> IniSectionNames(const std::string& file)
{
    std::vector<std::string> names;
    std::string content;
    if (ReadWholeFile(file, content) != FileReadResult::Ok)
        return names;
    for (const Line& line : SplitLines(content)) {
        ParsedLine parsed = Parse(line.text);
        if (parsed.kind == LineKind::Section)
            names.emplace_back(parsed.name);
    }
    return names;
}
