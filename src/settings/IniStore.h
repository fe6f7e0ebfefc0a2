#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/AtomicFile.h"

// Our INI text store: sections "[name]" followed by "key=value" lines.
//
// Section and key names match regardless of letter case and of the blanks
// around them. A write changes one line and keeps every other byte of the
// file, creates the file and the section when they are missing and ends the
// lines it adds with CR LF. Writes to one file are serialised within the
// process and replace the file through a WholeFileWriter, so a crash or a
// power cut never leaves half a file behind.

constexpr std::size_t kIniValueMax = 255;

class IniSnapshot;

// The value of the key, without the blanks around it and cut to 255
// characters; the default (cut the same way) when the file, section or key is
// missing or the file cannot be read (or is larger than kIniFileSizeMax).
std::string IniReadString(const std::string& file, std::string_view section, std::string_view key,
                          std::string_view defaultValue);

// The same from a file read earlier.
std::string IniReadString(const IniSnapshot& file, std::string_view section, std::string_view key,
                          std::string_view defaultValue);

// The whole value of the key without the blanks around it, or nothing.
std::optional<std::string> IniLookup(const std::string& file, std::string_view section, std::string_view key);

// Writes key=value into the section. Line breaks in the value become blanks so
// that a write never adds lines; a write that changes no byte of the file
// does not touch it. False when the file cannot be written; the file then
// stays as it was.
bool IniWriteString(const std::string& file, std::string_view section, std::string_view key,
                    std::string_view value);

// One key to write: key=value into the section, or only the section made
// when there is no value.
struct IniEdit
{
    std::string section;
    std::string key;
    std::optional<std::string> value;
};

// Writes the edits in order as IniWriteString would one by one, but replaces
// the file once: it holds all of them or none of them, whenever the program
// is stopped. False when the file cannot be written; it then stays as it was.
bool IniWriteStrings(const std::string& file, std::span<const IniEdit> edits);

// Adds an empty section when the file lacks it (creating the file).
bool IniEnsureSection(const std::string& file, std::string_view section);

// The section names of the file, in file order, without the blanks around them.
std::vector<std::string> IniSectionNames(const std::string& file);

// ASCII comparison without regard to letter case.
bool EqualsNoCase(std::string_view a, std::string_view b);
