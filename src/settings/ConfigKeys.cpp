/*
 * Holds the table that ties each configuration key to its section, default, checks and the live
 * variable behind it, and converts single keys to and from the ini file. ReadConfigKey starts from
 * the default, reads by kind and applies the key's rule; WriteConfigKey formats by kind and
 * applies no rule. Neither touches the live variable or looks at savedBy: moving values through
 * key.access, under the blocks lock its functions take, and choosing the keys to write are left to
 * the caller. A ConfigValue has a number and a text, and the key's kind decides which one counts.
 */
#include "settings/ConfigKeys.h"

#include <atomic>
#include <filesystem>
#include <type_traits>
#include <vector>

#include "app/BlockSnapshots.h"
#include "app/ZEV.h"
#include "settings/Palettes.h"
#include "settings/Preferences.h"
#include "settings/SettingsGlobals.h"

namespace {

// Where the Windows program defaulted to c:\temp: the system's temporary folder.
std::string TemporaryFolder()
{
    std::error_code ec;
    std::string folder = std::filesystem::temp_directory_path(ec).string();
    if (ec || folder.empty()) {
        folder = "/tmp";
    }
    // Drops closing slashes, so /var/tmp/ becomes /var/tmp; the length test keeps a bare / intact.
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

template <typename T>
    requires std::is_arithmetic_v<T>
ConfigValue ValueOf(const T& field)
{
    return {static_cast<double>(field), {}};
}
// Loads once and hands the plain value to the arithmetic overload, since std::atomic itself does
// not satisfy is_arithmetic.
template <typename T> ConfigValue ValueOf(const std::atomic<T>& field)
{
    return ValueOf(field.load());
}
ConfigValue ValueOf(const std::string& field)
{
    return {0.0, field};
}

template <typename T>
    requires std::is_arithmetic_v<T>
void Assign(T& field, const ConfigValue& value)
{
    if constexpr (std::is_floating_point_v<T>) {
        field = static_cast<T>(value.number);
    } else {
        // Goes through long long first: converting a double straight to an integer type that
        // cannot hold it is undefined, while narrowing an integer wraps. For an unsigned 8-bit
        // field 300 becomes 44. Fractions are dropped, so 2.9 gives 2.
        field = static_cast<T>(static_cast<long long>(value.number));
    }
}
template <typename T> void Assign(std::atomic<T>& field, const ConfigValue& value)
{
    // Converts into a plain T first and then stores once, so other threads see the old or the
    // finished value.
    T plain{};
    Assign(plain, value);
    field = plain;
}
void Assign(std::string& field, const ConfigValue& value)
{
    field = value.text;
}

// A setting that `Ref`, a lambda without captures, gives by reference.
template <typename Ref> ConfigAccess Field(Ref)
{
    // Only the type Ref is used: Ref{} makes a fresh lambda at each call, so neither accessor
    // captures anything. Both go through the same lambda, which ties reading and writing to one
    // variable.
    return {[](const BlocksLock& lock, int index) { return ValueOf(Ref{}(lock, index)); },
            [](const BlocksLock& lock, int index, const ConfigValue& value) {
                Assign(Ref{}(lock, index), value);
            }};
}

// Member is a template argument, so each parameter gets accessors of its own. The reference is
// fetched with the caller's lock at each call and is not kept, so it does not outlast the lock.
template <auto Member> ConfigAccess Param()
{
    return Field([](const BlocksLock& lock, int) -> auto& { return theApp.Params(lock).*Member; });
}

// Settings are named by member, not by reference to a subobject of
// g_settings, which not every compiler takes as a template argument.
template <auto Member> ConfigAccess Setting()
{
    return Field([](const BlocksLock&, int) -> auto& { return g_settings.*Member; });
}

// For settings that are arrays. The index comes from the key and is used as it is, so the key
// table must keep it within the array.
template <auto Member> ConfigAccess SettingElement()
{
    return Field([](const BlocksLock&, int index) -> auto& { return (g_settings.*Member)[index]; });
}

// Paths do not go through Field: they are read from a snapshot and changed by a function given to
// UpdatePaths, so no reference to the shared settings is handed out.
template <std::string PathSettings::*Member> ConfigAccess Path()
{
    return {[](const BlocksLock&, int) { return ValueOf(SnapshotPaths().*Member); },
            [](const BlocksLock&, int, const ConfigValue& value) {
                UpdatePaths([&](PathSettings& paths) { paths.*Member = value.text; });
            }};
}

// No number compares above infinity or below its negative, so a side given this bound is open.
constexpr double kNoLimit = std::numeric_limits<double>::infinity();

// A number outside the range is replaced, not moved to the nearer end: GammaMax accepts 100 to
// 65000, and both 50 and 70000 become 65000. The ends themselves are accepted.
ConfigRule InRange(double low, double high, double outside)
{
    return {.low = low, .high = high, .outside = outside};
}

// Keeps the low `bits` bits of the whole number and only then compares with `low`. With CutTo(16,
// 1, 1), 65536 is cut to 0, falls below 1 and becomes 1; with CutTo(8), 300 becomes 44.
ConfigRule CutTo(int bits, double low = 0.0, double outside = 0.0)
{
    return {.bits = bits, .low = low, .outside = outside};
}

ConfigKey NumberKey(const char* section, std::string name, ConfigKind kind, double defaultNumber,
                    unsigned savedBy, ConfigAccess access, ConfigRule rule = {}, int index = 0)
{
    // Positional initialization: the values must follow the order in which ConfigKey declares its
    // members.
    return {section, std::move(name), kind, defaultNumber, "", savedBy, access, rule, index};
}

// A null defaultText is allowed and stands for the temporary folder, which DefaultOf looks up when
// the key is read; Tempdir relies on this.
ConfigKey TextKey(const char* section, std::string name, const char* defaultText, unsigned savedBy,
                  ConfigAccess access, ConfigRule rule = {})
{
    return {section, std::move(name), ConfigKind::Text, 0.0, defaultText, savedBy, access, rule};
}

using enum ConfigKind;

// Section "uDrelLogger": the paths, the printer, the acquisition and display settings.
std::vector<ConfigKey> PathAndParameterKeys()
{
    const char* const cfg = kConfigSection;
    // These are bit masks that can be combined: PrinterUsed has paths | params, so it belongs to
    // both groups.
    constexpr unsigned paths = kSavedWithPaths, params = kSavedWithParameters;
    return {
        TextKey(cfg, "Tempdir", nullptr, paths, Path<&PathSettings::tempDir>()),
        TextKey(cfg, "LastFile", "none", paths, Path<&PathSettings::headerPath>()),
        TextKey(cfg, "FileName", "none", paths, Path<&PathSettings::dataFileName>()),
        TextKey(cfg, "DataFile", "none", paths, Path<&PathSettings::dataPath>()),
        TextKey(cfg, "FilePath", "none", paths, Path<&PathSettings::dataFolder>()),
        // Read with the blank that the key had when it was first written.
        NumberKey(cfg, "RefreshTime ", Integer, 25, kReadOnly, Setting<&SettingsGlobals::refreshTime>(),
                  InRange(100, kNoLimit, 25)),
        NumberKey(cfg, "PulleyDir", YesNo, 1, params, Param<&AcquisitionParams::pulleyDir>()),
        NumberKey(cfg, "CableType", Integer, 0, params, Param<&AcquisitionParams::cableType>()),
        // Wheel circumference (0.1 mm) and encoder pulses per turn as the winch
        // page accepts them; anything else would divide by zero or give a scale
        // the logger cannot count with.
        NumberKey(cfg, "PulleysCircumference", Integer, kDefaultCircumference, params,
                  Param<&AcquisitionParams::pulleysCircumference>(),
                  InRange(2500, 15000, kDefaultCircumference)),
        NumberKey(cfg, "PulsResolution", Integer, kDefaultPulses, params,
                  Param<&AcquisitionParams::pulsResolution>(), InRange(500, 10000, kDefaultPulses)),
        NumberKey(cfg, "GammaMax", Integer, 2000, params, Param<&AcquisitionParams::gammaMax>(),
                  InRange(100, 65000, 65000)),
        NumberKey(cfg, "GammaIsAverage", YesNo, 0, params, Param<&AcquisitionParams::gammaIsAverage>()),
        // The count display averages over this many samples: 0 would leave its
        // ring without an end.
        NumberKey(cfg, "GammaFilter", Integer, 20, params, Param<&AcquisitionParams::gammaFilter>(),
                  InRange(1, 50, 20)),
        NumberKey(cfg, "TimeInterval", Integer, 1000, params, Param<&AcquisitionParams::timeInterval>(),
                  CutTo(16)),
        NumberKey(cfg, "DepthInterval", Integer, 10, params, Param<&AcquisitionParams::depthInterval>(),
                  CutTo(16)),
        NumberKey(cfg, "VScale", Integer, 100, params, Param<&AcquisitionParams::vScale>()),
        NumberKey(cfg, "SondeUsed", Integer, 0, params, Field([](const BlocksLock& lock, int) -> auto& {
                      // The index is a member of the sondes block, not of the acquisition
                      // parameters, so Param cannot reach it and a lambda does.
                      return theApp.Sondes(lock).currentIndex;
                  })),
        TextKey(cfg, "PrinterUsed", "none", paths | params,
                Field([](const BlocksLock&, int) -> auto& { return theApp.session.printerName; })),
        NumberKey(cfg, "ZEVModus", Integer, 1, params, Param<&AcquisitionParams::traceLength>()),
        // The scope divides by its full scale; 0 falls back to logarithmic.
        NumberKey(cfg, "ScopeMaximumLevel", Integer, 1, params,
                  Setting<&SettingsGlobals::scopeMaximumLevel>(), CutTo(16, 1, 1)),
        NumberKey(cfg, "ScopeCursorLevel", Integer, 66, params,
                  Setting<&SettingsGlobals::scopeCursorLevel>()),
        NumberKey(cfg, "ScopeSpotType", Integer, 0, params, Setting<&SettingsGlobals::scopeSpotType>()),
        NumberKey(cfg, "ManualEHTVoltageComp", Integer, 120, params,
                  Setting<&SettingsGlobals::manualEhtComp>(), CutTo(8)),
        NumberKey(cfg, "MaxStackingCount", Integer, 60, params, Setting<&SettingsGlobals::maxStackingCount>(),
                  CutTo(16)),
        // Every start compensates the temperature, whatever was saved.
        NumberKey(cfg, "AutoTempOn", YesNo, 1, params, Setting<&SettingsGlobals::autoTempOn>(),
                  {.read = false}),
        NumberKey(cfg, "BlackAndWhite", NonZero, 0, kReadOnly,
                  Field([](const BlocksLock&, int) -> auto& { return theApp.pStateFlags->blackAndWhite; })),
    };
}

// Section "uDrelLogger": the LAS export options and the palette.
void AppendLasExportKeys(std::vector<ConfigKey>& keys)
{
    const char* const cfg = kConfigSection;
    constexpr unsigned las = kSavedWithLasExport;
    // Names count from 1 and the arrays from 0: i = 0 gives WindStartCPS1 for element 0. Each loop
    // adds one field for all windows, so the starts come first, then the ends, then the use flags.
    for (int i = 0; i < kLasWindows; ++i) {
        keys.push_back(NumberKey(cfg, "WindStartCPS" + std::to_string(i + 1), Real, 0.06, las,
                                 SettingElement<&SettingsGlobals::windStartCps>(), {}, i));
    }
    for (int i = 0; i < kLasWindows; ++i) {
        keys.push_back(NumberKey(cfg, "WindEndCPS" + std::to_string(i + 1), Real, 3.0, las,
                                 SettingElement<&SettingsGlobals::windEndCps>(), {}, i));
    }
    for (int i = 0; i < kLasWindows; ++i) {
        keys.push_back(NumberKey(cfg, "UseWindCPS" + std::to_string(i + 1), YesNo, 0, las,
                                 SettingElement<&SettingsGlobals::useWindCps>(), {}, i));
    }
    keys.push_back(NumberKey(cfg, "UseSpeed", YesNo, 0, las, Setting<&SettingsGlobals::useSpeed>()));
    keys.push_back(
        NumberKey(cfg, "UseNaturalGamma", YesNo, 0, las, Setting<&SettingsGlobals::useNaturalGamma>()));
    keys.push_back(NumberKey(cfg, "UseTemp", YesNo, 0, las, Setting<&SettingsGlobals::useTemp>()));
    // Kept in range by the palettes' loader.
    keys.push_back(NumberKey(cfg, "PaletteInUse", Integer, 1, kReadOnly,
                             Setting<&SettingsGlobals::paletteInUse>(), CutTo(8)));
}

// Section "Spectrograph": the scope's background zones, MeV.
void AppendZoneKeys(std::vector<ConfigKey>& keys)
{
    const char* const zones = kSpectrographSection;
    constexpr unsigned writtenBack = kWrittenBackAtLoad;
    // Each rule closes one side only: a minimum of 0.02 becomes 0.06, and a maximum of 3.5 becomes
    // 3.0.
    const ConfigRule zoneMin = InRange(0.06, kNoLimit, 0.06), zoneMax = InRange(-kNoLimit, 3.0, 3.0);
    // Two-character zone labels of the scope.
    const ConfigRule label = {.maxChars = 2};
    keys.insert(
        keys.end(),
        {
            NumberKey(zones, "UseBackground", YesNo, 1, writtenBack,
                      Setting<&SettingsGlobals::useBackground>()),
            NumberKey(zones, "BkgZ1_Min", RealAsFloat, 1.35, writtenBack,
                      Setting<&SettingsGlobals::bkgZ1Min>(), zoneMin),
            NumberKey(zones, "BkgZ1_Max", RealAsFloat, 1.55, writtenBack,
                      Setting<&SettingsGlobals::bkgZ1Max>(), zoneMax),
            TextKey(zones, "BkgZ1_Label", "K", writtenBack, Setting<&SettingsGlobals::bkgZ1Label>(), label),
            NumberKey(zones, "BkgZ2_Min", RealAsFloat, 1.66, writtenBack,
                      Setting<&SettingsGlobals::bkgZ2Min>(), zoneMin),
            NumberKey(zones, "BkgZ2_Max", RealAsFloat, 1.86, writtenBack,
                      Setting<&SettingsGlobals::bkgZ2Max>(), zoneMax),
            TextKey(zones, "BkgZ2_Label", "U", writtenBack, Setting<&SettingsGlobals::bkgZ2Label>(), label),
            NumberKey(zones, "BkgZ3_Min", RealAsFloat, 2.41, writtenBack,
                      Setting<&SettingsGlobals::bkgZ3Min>(), zoneMin),
            NumberKey(zones, "BkgZ3_Max", RealAsFloat, 2.81, writtenBack,
                      Setting<&SettingsGlobals::bkgZ3Max>(), zoneMax),
            TextKey(zones, "BkgZ3_Label", "Th", writtenBack, Setting<&SettingsGlobals::bkgZ3Label>(), label),
        });
}

std::vector<ConfigKey> BuildConfigKeys()
{
    std::vector<ConfigKey> keys = PathAndParameterKeys();
    AppendLasExportKeys(keys);
    AppendZoneKeys(keys);
    return keys;
}

ConfigValue DefaultOf(const ConfigKey& key)
{
    if (key.kind != ConfigKind::Text) {
        return {key.defaultNumber, {}};
    }
    return {0.0, key.defaultText ? key.defaultText : TemporaryFolder()};
}

// The cut must come before the range check, which has to see the number that is left after it.
void ApplyRule(const ConfigRule& rule, ConfigValue& value)
{
    // A maxChars of 0 means no limit. Otherwise the text is cut by bytes, so with 2 "Thor" becomes
    // "Th".
    if (rule.maxChars != 0 && value.text.size() > rule.maxChars) {
        value.text.resize(rule.maxChars);
    }
    if (rule.bits != 0) {
        // Going through long long gives negative numbers their two's complement bits: with 16
        // bits, -1 becomes 65535. The shift below needs bits to be less than 64.
        const auto whole = static_cast<unsigned long long>(static_cast<long long>(value.number));
        value.number = static_cast<double>(whole & ((1ULL << rule.bits) - 1));
    }
    if (value.number < rule.low || value.number > rule.high) {
        value.number = rule.outside;
    }
}

} // namespace

std::span<const ConfigKey> ConfigKeys()
{
    // Built on the first call, once even when several threads arrive together, and not changed
    // afterwards, so spans handed out stay valid until static objects are destroyed at exit.
    static const std::vector<ConfigKey> keys = BuildConfigKeys();
    return keys;
}

ConfigValue ReadConfigKey(CIni& config, const ConfigKey& key)
{
    ConfigValue value = DefaultOf(key);
    // Returns before the file and the rule are looked at, so the default of such a key must
    // already be valid.
    if (!key.rule.read) {
        return value;
    }
    const std::string& name = key.name;
    const char* section = key.section;
    switch (key.kind) {
    case ConfigKind::Text:
        value.text = config.GetString(name, value.text.c_str(), section);
        break;
    case ConfigKind::Integer:
        value.number = config.GetInt(name, static_cast<int>(value.number), section);
        break;
    case ConfigKind::YesNo:
        value.number = config.GetBool(name, value.number != 0, section) ? 1 : 0;
        break;
    case ConfigKind::NonZero:
        value.number = config.GetBoolNum(name, value.number != 0, section) ? 1 : 0;
        break;
    // Both kinds are read as double; they differ only in how WriteConfigKey stores them.
    case ConfigKind::Real:
    case ConfigKind::RealAsFloat:
        value.number = config.GetDouble(name, value.number, section);
        break;
    }
    // Applies to a default as well, so a default must pass its own rule or equal the replacement:
    // RefreshTime's 25 lies below 100 and comes out as 25 again.
    ApplyRule(key.rule, value);
    return value;
}

void WriteConfigKey(CIni& config, const ConfigKey& key, const ConfigValue& value)
{
    const std::string& name = key.name;
    const char* section = key.section;
    switch (key.kind) {
    case ConfigKind::Text:
        config.WriteString(name, value.text, section);
        break;
    case ConfigKind::Integer:
    case ConfigKind::NonZero:
        config.WriteInt(name, static_cast<int>(value.number), section);
        break;
    case ConfigKind::YesNo:
        config.WriteBool(name, static_cast<int>(value.number), section);
        break;
    case ConfigKind::Real:
        config.WriteDouble(name, value.number, section);
        break;
    // Narrowed to float before writing: 1.35 is passed on as the nearest float, so digits beyond
    // float precision do not reach the file.
    case ConfigKind::RealAsFloat:
        config.WriteFloat(name, static_cast<float>(value.number), section);
        break;
    }
}
