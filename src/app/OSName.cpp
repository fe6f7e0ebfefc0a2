/*
 * Builds a one-line label that names the distribution and the kernel. ReadOSName gathers the raw
 * text from the system and hands it to FormatOSName, which looks up its keys through
 * OsReleaseValue. Whatever cannot be read travels on as an empty string, so a failure shortens the
 * label instead of raising an error.
 */
#include "app/OSName.h"

#include <fstream>
#include <sstream>
#include <sys/utsname.h>

namespace {

constexpr std::size_t kMaxNameLength = 128; // it is shown on one line of the About box

std::string Unquote(const std::string& raw)
{
    if (raw.size() < 2 || (raw.front() != '"' && raw.front() != '\'') || raw.back() != raw.front()) {
        return raw;
    }
    const char quote = raw.front();
    std::string value;
    for (std::size_t i = 1; i + 1 < raw.size(); ++i) {
        const char c = raw[i];
        // The bound keeps the closing quote from being taken as an escaped character: in "a\" the
        // backslash is the last inner character and stays as it is. Between single quotes a
        // backslash has no special meaning, as in the shell.
        if (quote == '"' && c == '\\' && i + 2 < raw.size()) {
            value += raw[++i];
            continue;
        }
        value += c;
    }
    return value;
}

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Control characters have no place in a one-line label.
std::string Printable(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        // The unsigned cast keeps the bytes of UTF-8 letters, which are 0x80 and above; as signed
        // chars they would be negative and get dropped.
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
            out += c;
        }
    }
    return out.substr(0, kMaxNameLength);
}

std::string ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str().substr(0, 64 * 1024);
}

} // namespace

std::string OsReleaseValue(const std::string& osReleaseText, const std::string& key)
{
    std::istringstream lines(osReleaseText);
    std::string line;
    while (std::getline(lines, line)) {
        line = Trim(line);
        const auto equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string::npos) {
            continue;
        }
        // The whole key must match, so NAME does not pick up PRETTY_NAME. The first match ends the
        // search, even when its value is empty.
        if (line.substr(0, equals) == key) {
            return Printable(Unquote(line.substr(equals + 1)));
        }
    }
    return {};
}

std::string FormatOSName(const std::string& osReleaseText, const std::string& kernelRelease)
{
    std::string distribution = OsReleaseValue(osReleaseText, "PRETTY_NAME");
    if (distribution.empty()) {
        distribution = OsReleaseValue(osReleaseText, "NAME");
    }
    const std::string kernel = Printable(Trim(kernelRelease));
    if (kernel.empty()) {
        return distribution;
    }
    const std::string kernelPart = "Linux " + kernel;
    return distribution.empty() ? kernelPart : distribution + ", " + kernelPart;
}

std::string ReadOSName()
{
    std::string osRelease = ReadFile("/etc/os-release");
    // An empty file counts as a missing one here.
    if (osRelease.empty()) {
        osRelease = ReadFile("/usr/lib/os-release");
    }
    struct utsname system
    {
    };
    const std::string kernel = ::uname(&system) == 0 ? system.release : "";
    return FormatOSName(osRelease, kernel);
}
