/*
 * Keeps named string values in an INI file, with one section for each key that has been created.
 * Open and Create join a parent and a subkey into a path and store it in a new RegistryKey; reads
 * and writes then use that path as their section name. An open key is therefore only a path, and
 * each access asks for the store's location again.
 */
#include "settings/Registry.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "settings/IniStore.h"

namespace fs = std::filesystem;

RegistryKey g_currentUserRoot;

namespace {

std::mutex g_storeMutex;
std::string g_storeOverride;

// Strips backslashes at both ends, so that one key has one section name: "\Software\Tools\" under
// the root gives "Software\Tools", as does "Tools" under "Software". A null parent counts as the
// root.
std::string KeyPath(HKEY parent, const std::string& subKey)
{
    std::string sub = subKey;
    while (!sub.empty() && sub.front() == '\\') {
        sub.erase(sub.begin());
    }
    while (!sub.empty() && sub.back() == '\\') {
        sub.pop_back();
    }
    if (!parent || parent->path.empty()) {
        return sub;
    }
    return sub.empty() ? parent->path : parent->path + "\\" + sub;
}

// A key exists when it has a section of its own or a key below it has one.
bool KeyExists(const std::string& store, const std::string& path)
{
    // The root has no section to look for, so it exists even in an empty store.
    if (path.empty()) {
        return true;
    }
    for (const std::string& name : IniSectionNames(store)) {
        if (EqualsNoCase(name, path)) {
            return true;
        }
        // The backslash must follow the prefix directly: "A\B\C" proves that "A\B" exists, "A\BC"
        // does not. The length test comes first and keeps the index inside the name.
        if (name.size() > path.size() && name[path.size()] == '\\' &&
            EqualsNoCase(std::string_view(name).substr(0, path.size()), path)) {
            return true;
        }
    }
    return false;
}

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Upper(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

std::string TrimWhite(const std::string& text)
{
    const char* white = " \t\r\n\v\f";
    std::size_t first = text.find_first_not_of(white);
    if (first == std::string::npos) {
        return {};
    }
    std::size_t last = text.find_last_not_of(white);
    return text.substr(first, last - first + 1);
}

} // namespace

std::string RegistryStorePath()
{
    {
        // The lock covers only the override, which is copied before the lock is released.
        std::lock_guard lock(g_storeMutex);
        if (!g_storeOverride.empty()) {
            return g_storeOverride;
        }
    }
    std::string base;
    // A relative XDG_CONFIG_HOME is passed over, and HOME decides.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0]) {
        base = std::string(home) + "/.config";
    } else {
        base = "/tmp";
    }
    return base + "/ZEV/registry.ini";
}

void SetRegistryStorePath(const std::string& path)
{
    std::lock_guard lock(g_storeMutex);
    g_storeOverride = path;
}

bool CRegistry::Open(HKEY parent, const std::string& subKey)
{
    // The path is built before Close, because the parent may be this object's own key, which Close
    // deletes. When the key is not found, the key opened before stays open.
    const std::string path = KeyPath(parent, subKey);
    if (!KeyExists(RegistryStorePath(), path)) {
        return false;
    }
    Close();
    hKey = new RegistryKey{path};
    return true;
}

bool CRegistry::Create(HKEY parent, const std::string& subKey)
{
    const std::string path = KeyPath(parent, subKey);
    const std::string store = RegistryStorePath();
    // A key that exists already is opened without a write to the store.
    if (!path.empty() && !KeyExists(store, path)) {
        std::error_code ec;
        fs::create_directories(fs::path(store).parent_path(), ec);
        if (!IniEnsureSection(store, path)) {
            return false;
        }
    }
    Close();
    hKey = new RegistryKey{path};
    return true;
}

void CRegistry::Close()
{
    delete hKey;
    hKey = nullptr;
}

bool CRegistry::WriteString(const std::string& value, const std::string& name)
{
    if (!hKey || hKey->path.empty()) {
        return false;
    }
    // The stored value ends at its first zero, as the string it stands for.
    return IniWriteString(RegistryStorePath(), hKey->path, name, std::string(value.c_str()));
}

bool CRegistry::WriteBool(bool value, const std::string& name)
{
    return WriteString(value ? "true" : "false", name);
}

bool CRegistry::WriteBools(const std::vector<std::pair<std::string, bool>>& values)
{
    // The root has no section, so it can be opened but takes no values.
    if (!hKey || hKey->path.empty()) {
        return false;
    }
    std::vector<IniEdit> edits;
    for (const auto& [name, value] : values) {
        edits.push_back({hKey->path, name, value ? "true" : "false"});
    }
    // One call carries all the edits; a loop over WriteBool could stop with only some of them
    // stored.
    return IniWriteStrings(RegistryStorePath(), edits);
}

bool CRegistry::ReadString(std::string& out, const std::string& name)
{
    // Cleared first, so a failed read leaves an empty string and not the caller's old text.
    out.clear();
    if (!hKey) {
        return false;
    }
    auto value = IniLookup(RegistryStorePath(), hKey->path, name);
    if (!value) {
        return false;
    }
    out = value->c_str();
    return true;
}

void CRegistry::ReadBool(bool& out, const std::string& name, bool defaultValue)
{
    std::string text;
    if (!ReadString(text, name)) {
        out = defaultValue;
        return;
    }
    // The default stands in only for a value that cannot be read. A stored " True " gives true,
    // while "1" or "yes" gives false even when the default is true.
    out = Upper(TrimWhite(text)) == "TRUE";
}
