#pragma once
#include <limits>
#include <span>
#include <string>

#include "app/BlocksLock.h"

class CIni;

// How a key's value is spelled in the configuration file.
enum class ConfigKind
{
    Text,
    Integer,
    YesNo,
    NonZero,    // an integer, on when not 0
    Real,       // "%g" of the double
    RealAsFloat // "%g" of the value as a float
};

// The saves that write a key, as bits; a key no save names is only read.
enum ConfigSave : unsigned
{
    kReadOnly = 0,
    kSavedWithPaths = 1,      // CPreferences::Save
    kSavedWithParameters = 2, // CPreferences::SaveParameters
    kSavedWithLasExport = 4,  // CPreferences::SaveLasExportOptions
    kWrittenBackAtLoad = 8,   // corrected by every load and written back
};

// A key's value between the file and its setting: numbers of every kind in
// `number` (yes/no as 1 or 0), texts in `text`.
struct ConfigValue
{
    double number = 0.0;
    std::string text;
};

// What a load makes of the value read: cut to `bits` unsigned bits (0 keeps
// it whole), then a value outside [low, high] becomes `outside`; a text
// keeps at most `maxChars` characters (0 keeps it whole). A key that is not
// read takes its default at every load.
struct ConfigRule
{
    int bits = 0;
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
    double outside = 0.0;
    std::size_t maxChars = 0;
    bool read = true;
};

// How a key reaches its setting; `index` picks the element of an array
// setting. The fields of the application's blocks are reached under the lock
// the caller holds.
struct ConfigAccess
{
    ConfigValue (*fetch)(const BlocksLock& lock, int index);
    void (*store)(const BlocksLock& lock, int index, const ConfigValue& value);
};

// One key of the configuration file and the setting it holds.
struct ConfigKey
{
    const char* section;
    std::string name;
    ConfigKind kind;
    double defaultNumber;
    const char* defaultText; // null: the system's temporary folder
    unsigned savedBy;
    ConfigAccess access;
    ConfigRule rule = {};
    int index = 0;

    ConfigValue Fetch(const BlocksLock& lock) const { return access.fetch(lock, index); }
    void Store(const BlocksLock& lock, const ConfigValue& value) const { access.store(lock, index, value); }
};

// Encoder pulses per wheel turn and wheel circumference (0.1 mm) that a load
// falls back to.
inline constexpr int kDefaultPulses = 1000;
inline constexpr int kDefaultCircumference = 5000;

// Every key of the configuration file, in the order the saves write them.
std::span<const ConfigKey> ConfigKeys();

// The value of `key` in `config`, its default when missing, after the key's rule.
ConfigValue ReadConfigKey(CIni& config, const ConfigKey& key);
void WriteConfigKey(CIni& config, const ConfigKey& key, const ConfigValue& value);
