#pragma once
#include <string_view>
#include <vector>

// The lines of our INI text as the store reads and rewrites them.
namespace ini_lines {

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

// Without the blanks (space, tab, CR) at either end.
std::string_view Trim(std::string_view text);
char LowerAscii(char c);
std::vector<Line> SplitLines(std::string_view content);
ParsedLine Parse(std::string_view text);

} // namespace ini_lines
