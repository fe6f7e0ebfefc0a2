#pragma once
#include <cstdint>
#include <ostream>
#include <string>

#include "settings/Ini.h"
#include "settings/Registry.h"

struct PathSettings;
struct WindowStates;

// Settings files in the program folder.
inline constexpr const char* kConfigFileName = "OvZEV.cfg";
inline constexpr const char* kConfigSection = "uDrelLogger";
inline constexpr const char* kSpectrographSection = "Spectrograph";
inline constexpr const char* kWindowStateFileName = "OvZEV.dat";
inline constexpr const char* kDepthScaleFileName = "OvVr.cfg";
inline constexpr const char* kSondeTableFileName = "Ressources/OvZEV.tol";
inline constexpr const char* kEhtOffsetFileName = "Ressources/OvZEV.off";
inline constexpr const char* kPaletteFileName = "Palette.ini";
inline constexpr const char* kDebugLogFileName = "Debug_ZEV.log";
inline constexpr const char* kTraceLogFileName = "Trace_ZEV.log";
inline constexpr const char* kErrorLogFileName = "error_ZEV.log";

// An int that a key line writes as "yes" when it is exactly 1, else "no".
struct YesNoFlag
{
    int value = 0;
};

// The program's settings between runs: the configuration file, the technical
// switches, the window-state file, the sonde table, the EHT offset tables, the
// palettes and the logs, all in the program folder. Used on the window thread;
// the logs may be written from any thread.
class CPreferences : public CIni
{
public:
    CPreferences();
    ~CPreferences() override;

    // Start-up: program folder, configuration, switches, palettes, sonde
    // table and window placements (first-start defaults when the window-state
    // file is missing). Loads once per process.
    void Init();
    void Load();
    // Switches (when one is on), paths, printer and the window-state file.
    void Save();
    // The acquisition and display keys, then the current sonde's link values.
    void SaveParameters();
    void SaveLasExportOptions();
    void ResetDefaults();
    void SetDefaultLanguage();

    // Sonde table, EHT offset tables and palettes.
    void LoadSondes();
    void SaveSondeComm();
    void LoadPalettes();

    // Logs, each written only while its switch is on.
    static void CreateTraceLog(const std::string& first, const std::string& second);
    static void WriteErrorLog(const std::string& key, const std::string& value);

    // Key lines of a header file: key, "=", the value and a CR LF line end,
    // numbers always with a decimal point. The stream belongs to the caller.
    static void WriteKey(const std::string& key, const std::string& value, std::ostream& out);
    static void WriteKey(const std::string& key, std::uint16_t value, std::ostream& out);
    static void WriteKey(const std::string& key, int value, std::ostream& out);
    static void WriteKey(const std::string& key, double value, std::ostream& out);
    static void WriteKey(const std::string& key, float value, std::ostream& out);
    static void WriteKey(const std::string& key, YesNoFlag flag, std::ostream& out);

    std::string programFolder;
    WindowStates* pWindowStates = nullptr;
    CRegistry registry;

private:
    std::string Folder() const;
    std::string ConfigPath() const;
    // Set once this object has taken the application's run paths as its own;
    // until then its settings file is the one in its own folder.
    bool usesAppPaths_ = false;
    WindowStates& States();
    // Removes what saves cut short left in the folders the settings are
    // written to, when no other instance may be saving there.
    void RemoveLeftoverTemporaries() const;
    // The technical switches; the debug warning and a fresh trace log when on.
    void LoadSwitches(const std::string& folder);
    // Tells the operator when a write of `file` did not reach it (once a run).
    static void ReportIfNotSaved(CIni& file);
};

// Appends a stamped, printf-formatted text to the debug log while its switch
// is on. A text longer than 1023 characters is cut there.
void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The bracketed stamp of a log entry, "[Tue Dec  5 09:07:03]", in local time
// with English names whatever the locale.
std::string LogTimeStamp(std::int64_t unixSeconds);
std::string LogTimeStampNow();
// Tests set the clock that stamps the log entries (Unix seconds); null goes
// back to the system clock.
using LogClock = std::int64_t (*)();
void SetLogClock(LogClock clock);
