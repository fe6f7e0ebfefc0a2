/*
 * Finds emulator.ini beside the loaded library and reads it over default settings. Section and key
 * names match in any letter case, and unknown ones are skipped. A file that cannot be opened
 * yields no lines, so the defaults come back.
 */
#include "EmulatorSettings.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>

namespace {

std::string Trimmed(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    // The cast matters because isspace is undefined for negative char values other than EOF.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
        --end;
    }
    return text.substr(begin, end - begin);
}

std::string Lower(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

bool ReadNumber(const std::string& text, double& value)
{
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    // The whole text must be one finite number: empty text, "12abc" and "inf" are refused, and
    // value then keeps its default.
    if (end == text.c_str() || *end != '\0' || !std::isfinite(number)) {
        return false;
    }
    value = number;
    return true;
}

} // namespace

EmulatorSettings ReadEmulatorSettings(const std::string& path)
{
    EmulatorSettings settings;
    std::ifstream file(path);
    std::string section;
    std::string line;
    while (std::getline(file, line)) {
        line = Trimmed(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') {
            continue;
        }
        // A lone "[" fails the second test, so size() - 2 cannot wrap below zero.
        if (line.front() == '[' && line.back() == ']') {
            section = Lower(Trimmed(line.substr(1, line.size() - 2)));
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string key = Lower(Trimmed(line.substr(0, equals)));
        const std::string value = Trimmed(line.substr(equals + 1));
        if (section == "winch" && key == "speedwhilepowered") {
            ReadNumber(value, settings.winchSpeedWhilePowered);
        }
    }
    return settings;
}

std::string EmulatorSettingsPath()
{
    // The address of this very function makes dladdr name the library containing it, not the host
    // program.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&EmulatorSettingsPath), &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    const std::string library = info.dli_fname;
    const std::size_t slash = library.rfind('/');
    // "/opt/emu/lib.so" gives "/opt/emu/emulator.ini"; without a slash the name is relative to the
    // working directory.
    return (slash == std::string::npos ? std::string() : library.substr(0, slash + 1)) + "emulator.ini";
}
