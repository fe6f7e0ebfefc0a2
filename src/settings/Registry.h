#pragma once
#include <string>
#include <utility>
#include <vector>

// The per-user key store: named string values under keys with "\"-separated
// paths. It lives in one INI file under the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config), a section per key.
struct RegistryKey
{
    std::string path; // empty for the current user's root
};
using HKEY = RegistryKey*;
extern RegistryKey g_currentUserRoot;
inline HKEY const HKEY_CURRENT_USER = &g_currentUserRoot;

// The file that holds the store, and a way for tests to put it elsewhere (an
// empty path goes back to the user's configuration folder).
std::string RegistryStorePath();
void SetRegistryStorePath(const std::string& path);

// One open key of the store; 0 while closed.
class CRegistry
{
public:
    CRegistry() = default;
    CRegistry(const CRegistry&) = delete;
    CRegistry& operator=(const CRegistry&) = delete;
    ~CRegistry() { Close(); }

    bool Open(HKEY parent, const std::string& subKey);
    bool Create(HKEY parent, const std::string& subKey);
    void Close();
    bool WriteString(const std::string& value, const std::string& name);
    bool WriteBool(bool value, const std::string& name);
    // Writes the named values ("true" or "false") of the open key together:
    // the store holds all of them or none, whenever the program is stopped.
    bool WriteBools(const std::vector<std::pair<std::string, bool>>& values);
    bool ReadString(std::string& out, const std::string& name);
    void ReadBool(bool& out, const std::string& name, bool defaultValue);

    HKEY hKey = nullptr;
};
