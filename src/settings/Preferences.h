#pragma once
#include <cstdint>
#include <ostream>
#include <string>

#include "settings/Ini.h"
#include "settings/Registry.h"

struct PathSettings;
struct WindowStates;

// An int that a key line writes as "yes" when it is exactly 1, else "no".
struct YesNoFlag
{
    int value = 0;
};

// The program's settings between runs: the configuration file, the technical
// switches, the window-state file, the sonde table, the EHT offset tables, the
// palettes and the logs, all in the program folder.
class CPreferences : public CIni
{
public:
    CPreferences();
    ~CPreferences() override;

    // Key lines of a header file: key, "=", the value and a CR LF line end,
    // numbers always with a decimal point. The stream belongs to the caller.
    static void WriteKey(const std::string& key, const std::string& value, std::ostream& out);
    static void WriteKey(const std::string& key, std::uint16_t value, std::ostream& out);
    static void WriteKey(const std::string& key, int value, std::ostream& out);
    static void WriteKey(const std::string& key, double value, std::ostream& out);
    static void WriteKey(const std::string& key, float value, std::ostream& out);
    static void WriteKey(const std::string& key, YesNoFlag flag, std::ostream& out);

    std::string programFolder;
    PathSettings* pPaths = nullptr;
    WindowStates* pWindowStates = nullptr;
    CRegistry registry;
};
