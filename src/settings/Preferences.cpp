#include "settings/Preferences.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

#include "app/ZEV.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "settings/AtomicFile.h"
#include "settings/ConfigKeys.h"
#include "settings/Palettes.h"
#include "settings/SettingsGlobals.h"
#include "settings/WholeFileWriter.h"

namespace fs = std::filesystem;

namespace {

// Where the Windows program defaulted to the root of drive C: the user's home.
std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    std::string folder = (home && home[0]) ? home : "/";
    if (folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

const char* const kSwitchNames[5] = {"CalibrationOn", "DebugingTools", "DebugingFile", "DebugingTrace",
                                     "ErrorTracing"};
std::atomic<bool>* const kSwitches[5] = {&g_settings.calibrationOn, &g_settings.simulator,
                                         &g_settings.debugFile, &g_settings.debugTrace,
                                         &g_settings.errorTracing};

// Settings are saved many times in a run: a folder that cannot be written is
// told once, at the first save that fails, and the program goes on with the
// settings it holds.
void ReportNotSaved(const std::string& path, int error)
{
    if (g_settings.settingsNotSavedShown.exchange(true)) {
        return;
    }
    AfxMessageBox("The settings cannot be saved: " + path + " cannot be written (" + std::strerror(error) +
                      ").\nThe program goes on, but changed settings and window positions will not be kept.",
                  MB_ICONEXCLAMATION);
}

// Every key of the configuration into its setting, with the rules that join
// several keys.
void LoadKeys(CIni& config)
{
    const BlocksLock lock;
    for (const ConfigKey& key : ConfigKeys()) {
        key.Store(lock, ReadConfigKey(config, key));
    }
    AcquisitionParams& params = theApp.Params(lock);
    params.gammaDisplayMode = 1;
    if (!WheelEncoderValid(params.pulsResolution, params.pulleysCircumference)) {
        params.pulleysCircumference = kDefaultCircumference;
        params.pulsResolution = kDefaultPulses;
    }
}

// Writes the keys that `save` names, their settings taken together; the
// caller holds the writes so that they reach the file together.
void SaveKeys(CIni& config, unsigned save)
{
    std::vector<std::pair<const ConfigKey*, ConfigValue>> values;
    {
        const BlocksLock lock;
        for (const ConfigKey& key : ConfigKeys()) {
            if ((key.savedBy & save) != 0) {
                values.emplace_back(&key, key.Fetch(lock));
            }
        }
    }
    for (const auto& [key, value] : values) {
        WriteConfigKey(config, *key, value);
    }
}

// A configuration that names no run yet ("none", exactly) names the demo run,
// in memory and in the file.
void ApplyDemoRule(CIni& config, const std::string& folder)
{
    if (SnapshotPaths().dataFileName != "none") {
        return;
    }
    const std::string fileName = "demo_zev.qvd";
    const std::string lastFile = folder + "Demo/demo_zev.hed";
    const std::string dataFile = folder + "Demo/demo_zev.qvd";
    const std::string filePath = folder + "demo_zev";
    config.WriteString("FileName", fileName, kConfigSection);
    config.WriteString("LastFile", lastFile, kConfigSection);
    config.WriteString("DataFile", dataFile, kConfigSection);
    config.WriteString("FilePath", filePath, kConfigSection);
    UpdatePaths([&](PathSettings& paths) {
        paths.dataFileName = fileName;
        paths.headerPath = lastFile;
        paths.dataPath = dataFile;
        paths.dataFolder = filePath;
    });
}

// The scope's background zones in order along the energy axis: a zone ends
// where the next begins, and one whose end lies below its start is 0.1 MeV wide.
void CorrectZones()
{
    if (g_settings.bkgZ1Max > g_settings.bkgZ2Min) {
        g_settings.bkgZ1Max = g_settings.bkgZ2Min;
    }
    if (g_settings.bkgZ2Max > g_settings.bkgZ3Min) {
        g_settings.bkgZ2Max = g_settings.bkgZ3Min;
    }
    for (auto [low, high] : {std::pair{&g_settings.bkgZ1Min, &g_settings.bkgZ1Max},
                             std::pair{&g_settings.bkgZ2Min, &g_settings.bkgZ2Max},
                             std::pair{&g_settings.bkgZ3Min, &g_settings.bkgZ3Max}}) {
        if (*high < *low) {
            *high = *low + 0.1;
        }
    }
}

} // namespace

CPreferences::CPreferences() : CIni(1) {}

void CPreferences::ReportIfNotSaved(CIni& file)
{
    if (const int error = file.TakeWriteError(); error != 0) {
        ReportNotSaved(file.GetFileName(), error);
    }
}

CPreferences::~CPreferences()
{
    registry.Close();
}

std::string CPreferences::Folder() const
{
    return programFolder.empty() ? ProgramFolder() : programFolder;
}

std::string CPreferences::ConfigPath() const
{
    if (usesAppPaths_) {
        const std::string configPath = SnapshotPaths().configPath;
        if (!configPath.empty()) {
            return configPath;
        }
    }
    return Folder() + kConfigFileName;
}

WindowStates& CPreferences::States()
{
    if (!pWindowStates) {
        pWindowStates = theApp.pWindowStates.get();
    }
    return *pWindowStates;
}

void CPreferences::Init()
{
    usesAppPaths_ = true;
    pWindowStates = theApp.pWindowStates.get();
    programFolder = ProgramFolder();
    g_settings.appDirectory = programFolder;
    UpdatePaths([this](PathSettings& paths) {
        // Settings loaded before keep their paths: only a first load starts clean.
        if (!theApp.session.prefsLoaded) {
            paths = PathSettings{};
        }
        paths.programFolder = programFolder;
    });

    std::error_code ec;
    fs::create_directory(programFolder + "Ressources", ec);

    if (theApp.session.prefsLoaded) {
        return;
    }
    RemoveLeftoverTemporaries();

    std::string stateBytes;
    const FileReadResult stateRead = ReadWholeFile(programFolder + kWindowStateFileName, stateBytes);

    Load();
    LoadSondes();

    if (stateRead != FileReadResult::Ok) {
        ResetDefaults();
    } else {
        // A short file restores only what its bytes cover.
        const std::size_t n = std::min(stateBytes.size(), kWindowStateBytes);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(stateBytes.data());
        *pWindowStates = DecodeWindowStates(std::span<const std::uint8_t>(bytes, n), *pWindowStates);
    }
    theApp.session.prefsLoaded = true;
}

void CPreferences::RemoveLeftoverTemporaries() const
{
    // Only the guard tells that no other instance is writing there now.
    if (!theApp.instanceChecker.HoldsClaim()) {
        return;
    }
    for (const std::string& folder :
         {Folder(), Folder() + "Ressources", fs::path(RegistryStorePath()).parent_path().string()}) {
        ::RemoveLeftoverTemporaries(folder);
    }
}

void CPreferences::Load()
{
    usesAppPaths_ = true;
    const std::string folder = Folder();
    const std::string configPath = folder + kConfigFileName;
    CIni config(configPath, kConfigSection, 1);
    UpdatePaths([&](PathSettings& paths) { paths.configPath = configPath; });
    // Numbers are read and written with the decimal point whatever the
    // process locale is, so the locale is left as the user has it.
    LoadKeys(config);
    IniSave save(config);
    ApplyDemoRule(config, folder);
    LoadSwitches(folder);
    LoadPalettes();
    CorrectZones();
    SaveKeys(config, kWrittenBackAtLoad);
    save.Commit();
    ReportIfNotSaved(config);
    LoadSondes();
}

void CPreferences::LoadSwitches(const std::string& folder)
{
    if (!registry.Open(HKEY_CURRENT_USER, g_technicalToolsKey)) {
        for (auto* flag : kSwitches) {
            *flag = false;
        }
        return;
    }
    for (int i = 0; i < 5; ++i) {
        bool on = false;
        registry.ReadBool(on, kSwitchNames[i], false);
        *kSwitches[i] = on;
    }
    registry.Close();
    if (g_settings.simulator || g_settings.debugTrace) {
        AfxMessageBox("Debugging mode!", MB_OK);
    }
    if (g_settings.debugTrace) {
        std::error_code ec;
        fs::remove(folder + kTraceLogFileName, ec);
    }
}

void CPreferences::Save()
{
    const bool anyOn =
        std::any_of(std::begin(kSwitches), std::end(kSwitches), [](auto* s) { return s->load(); });
    if (anyOn) {
        if (registry.Open(HKEY_CURRENT_USER, g_technicalToolsKey) ||
            registry.Create(HKEY_CURRENT_USER, g_technicalToolsKey)) {
            std::vector<std::pair<std::string, bool>> values;
            for (int i = 0; i < 5; ++i) {
                values.emplace_back(kSwitchNames[i], kSwitches[i]->load());
            }
            registry.WriteBools(values);
            registry.Close();
        }
    }

    usesAppPaths_ = true;
    CIni config(ConfigPath(), kConfigSection, 1);
    IniSave save(config);
    SaveKeys(config, kSavedWithPaths);
    save.Commit();
    ReportIfNotSaved(config);

    WindowStates& states = States();
    states.writtenByProgram = 1;
    const auto bytes = EncodeWindowStates(states);
    const std::string statePath = Folder() + kWindowStateFileName;
    if (!WriteFileAtomically(statePath,
                             std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        ReportNotSaved(statePath, errno != 0 ? errno : EIO);
    }
}

void CPreferences::SaveParameters()
{
    CIni config(ConfigPath(), kConfigSection, 1);
    IniSave save(config);
    SaveKeys(config, kSavedWithParameters);
    save.Commit();
    ReportIfNotSaved(config);
    SaveSondeComm();
}

void CPreferences::SaveLasExportOptions()
{
    CIni config(ConfigPath(), kConfigSection, 1);
    IniSave save(config);
    SaveKeys(config, kSavedWithLasExport);
    save.Commit();
    ReportIfNotSaved(config);
}

void CPreferences::ResetDefaults()
{
    usesAppPaths_ = true;
    const std::string home = HomeFolder();
    UpdatePaths([&](PathSettings& paths) {
        paths.headerPath = home;
        paths.dataFolder = home;
        paths.tempDir = home;
    });
    SetDefaultLanguage();
    WindowPlacement& main = States().mainWindow;
    main = WindowPlacement{};
    main.length = 44;
    main.left = 10;
    main.top = 10;
    main.right = 700;
    main.bottom = 500;
    Save();
}

void CPreferences::SetDefaultLanguage()
{
    // English (United Kingdom). The texts are English whatever the locale, so
    // the thread's locale is not switched.
    usesAppPaths_ = true;
    UpdatePaths([](PathSettings& paths) { paths.langId = 0x0809; });
    Save();
}
