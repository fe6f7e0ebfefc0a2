/*
 * Cuts INI text into lines and tells sections, entries and other lines apart. SplitLines pairs
 * each line with its own end, and Parse classifies the text of one line and trims its parts. The
 * results are views, so the text passed in must outlive them.
 */
#include "settings/IniLines.h"

namespace ini_lines {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

} // namespace

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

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
        // nl > pos keeps the look back inside this line; an empty first line would otherwise read
        // before the text. "a=1\r\nb" gives "a=1" with "\r\n", then "b" without an end.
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
        // Without a closing bracket, close is npos and the name runs to the end of the line.
        parsed.name = Trim(inner.substr(0, close));
        return parsed;
    }
    std::size_t eq = trimmed.find('=');
    if (eq == std::string_view::npos) {
        return parsed;
    }
    parsed.kind = LineKind::Entry;
    // Only the first = divides: "a=b=c" is key "a" with value "b=c".
    parsed.name = Trim(trimmed.substr(0, eq));
    parsed.value = Trim(trimmed.substr(eq + 1));
    return parsed;
}

} // namespace ini_lines
