#include "settings/Preferences.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "app/ZEV.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "settings/AtomicFile.h"
#include "settings/Palettes.h"
#include "settings/SettingsGlobals.h"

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

// Where it defaulted to c:\temp: the system's temporary folder.
std::string TemporaryFolder()
{
    std::error_code ec;
    std::string folder = fs::temp_directory_path(ec).string();
    if (ec || folder.empty()) {
        folder = "/tmp";
    }
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

// Encoder pulses per wheel turn and wheel circumference (0.1 mm) as the winch
// page accepts them; anything else would divide by zero or give a scale the
// logger cannot count with.
constexpr int kMinPulses = 500, kMaxPulses = 10000;
constexpr int kMinCircumference = 2500, kMaxCircumference = 15000;
constexpr int kDefaultPulses = 1000, kDefaultCircumference = 5000;

// Two-character zone labels of the scope.
std::string FirstTwo(const std::string& text)
{
    return text.substr(0, std::min<std::size_t>(2, text.size()));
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

void CPreferences::Load()
{
    usesAppPaths_ = true;
    const std::string folder = Folder();
    const std::string configPath = folder + kConfigFileName;
    CIni config(configPath, kConfigSection, 1);

    const std::string tempDir = config.GetString("Tempdir", TemporaryFolder().c_str());

    std::string fileName = config.GetString("FileName", "none");
    std::string lastFile = config.GetString("LastFile", "none");
    std::string dataFile = config.GetString("DataFile", "none");
    std::string filePath = config.GetString("FilePath", "none");
    if (fileName == "none") {
        fileName = "demo_zev.qvd";
        lastFile = folder + "Demo/demo_zev.hed";
        dataFile = folder + "Demo/demo_zev.qvd";
        filePath = folder + "demo_zev";
        config.WriteString("FileName", fileName);
        config.WriteString("LastFile", lastFile);
        config.WriteString("DataFile", dataFile);
        config.WriteString("FilePath", filePath);
    }
    UpdatePaths([&](PathSettings& paths) {
        paths.configPath = configPath;
        paths.tempDir = tempDir;
        paths.dataFileName = fileName;
        paths.headerPath = lastFile;
        paths.dataPath = dataFile;
        paths.dataFolder = filePath;
    });

    if (registry.Open(HKEY_CURRENT_USER, g_technicalToolsKey)) {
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
    } else {
        for (auto* flag : kSwitches) {
            *flag = false;
        }
    }

    const int refresh = config.GetInt("RefreshTime ", 25);
    g_settings.refreshTime = refresh < 100 ? 25 : refresh;

    // Numbers are read and written with the decimal point whatever the
    // process locale is, so the locale is left as the user has it.
    LoadConfiguration(config);
    LoadPalettes();
    LoadSpectrograph(config);
    ReportIfNotSaved(config);
    LoadSondes();
}

void CPreferences::LoadConfiguration(CIni& config)
{
    const BlocksLock lock;
    AcquisitionParams& params = theApp.Params(lock);

    params.pulleyDir = config.GetBool("PulleyDir", true) ? 1 : 0;
    params.cableType = config.GetInt("CableType", 0);
    int circumference = config.GetInt("PulleysCircumference", kDefaultCircumference);
    int pulses = config.GetInt("PulsResolution", kDefaultPulses);
    if (circumference < kMinCircumference || circumference > kMaxCircumference) {
        circumference = kDefaultCircumference;
    }
    if (pulses < kMinPulses || pulses > kMaxPulses) {
        pulses = kDefaultPulses;
    }
    if (!WheelEncoderValid(pulses, circumference)) {
        circumference = kDefaultCircumference;
        pulses = kDefaultPulses;
    }
    params.pulleysCircumference = circumference;
    params.pulsResolution = pulses;

    params.gammaDisplayMode = 1;
    const int gammaMax = config.GetInt("GammaMax", 2000);
    params.gammaMax = (gammaMax < 100 || gammaMax > 65000) ? 65000 : gammaMax;
    params.gammaIsAverage = config.GetBool("GammaIsAverage", false) ? 1 : 0;
    // The count display averages over this many samples: 0 would leave its
    // ring without an end.
    const int filter = config.GetInt("GammaFilter", 20);
    params.gammaFilter = (filter < 1 || filter > 50) ? 20 : filter;
    params.timeInterval = static_cast<std::uint16_t>(config.GetInt("TimeInterval", 1000));
    params.depthInterval = static_cast<std::uint16_t>(config.GetInt("DepthInterval", 10));
    params.vScale = config.GetInt("VScale", 100);
    theApp.session.printerName = config.GetString("PrinterUsed", "none");

    theApp.pStateFlags->blackAndWhite = false;
    if (config.GetBoolNum("BlackAndWhite", false)) {
        theApp.pStateFlags->blackAndWhite = true;
    }

    params.traceLength = config.GetInt("ZEVModus", 1);
    theApp.Sondes(lock).currentIndex = config.GetInt("SondeUsed", 0);
    // The scope divides by its full scale; 0 falls back to logarithmic.
    const auto fullScale = static_cast<std::uint16_t>(config.GetInt("ScopeMaximumLevel", 1));
    g_settings.scopeMaximumLevel = fullScale == 0 ? 1 : fullScale;
    g_settings.scopeCursorLevel = config.GetInt("ScopeCursorLevel", 66);
    g_settings.scopeSpotType = config.GetInt("ScopeSpotType", 0);
    g_settings.manualEhtComp = static_cast<std::uint8_t>(config.GetInt("ManualEHTVoltageComp", 120));
    g_settings.maxStackingCount = static_cast<std::uint16_t>(config.GetInt("MaxStackingCount", 60));
    g_settings.autoTempOn = 1;

    for (int i = 0; i < kLasWindows; ++i) {
        g_settings.windStartCps[i] = config.GetDouble("WindStartCPS" + std::to_string(i + 1), 0.06);
    }
    for (int i = 0; i < kLasWindows; ++i) {
        g_settings.windEndCps[i] = config.GetDouble("WindEndCPS" + std::to_string(i + 1), 3.0);
    }
    for (int i = 0; i < kLasWindows; ++i) {
        g_settings.useWindCps[i] = config.GetBool("UseWindCPS" + std::to_string(i + 1), false) ? 1 : 0;
    }
    g_settings.useSpeed = config.GetBool("UseSpeed", false) ? 1 : 0;
    g_settings.useNaturalGamma = config.GetBool("UseNaturalGamma", false) ? 1 : 0;
    g_settings.useTemp = config.GetBool("UseTemp", false) ? 1 : 0;

    g_paletteInUse = static_cast<std::uint8_t>(config.GetInt("PaletteInUse", 1));
}

void CPreferences::LoadSpectrograph(CIni& config)
{
    const char* section = kSpectrographSection;
    g_settings.useBackground = config.GetBool("UseBackground", true, section) ? 1 : 0;
    double min1 = config.GetDouble("BkgZ1_Min", 1.35), max1 = config.GetDouble("BkgZ1_Max", 1.55);
    std::string label1 = config.GetString("BkgZ1_Label", "K");
    double min2 = config.GetDouble("BkgZ2_Min", 1.66), max2 = config.GetDouble("BkgZ2_Max", 1.86);
    std::string label2 = config.GetString("BkgZ2_Label", "U");
    double min3 = config.GetDouble("BkgZ3_Min", 2.41), max3 = config.GetDouble("BkgZ3_Max", 2.81);
    std::string label3 = config.GetString("BkgZ3_Label", "Th");

    for (double* low : {&min1, &min2, &min3}) {
        *low = std::max(*low, 0.06);
    }
    for (double* high : {&max1, &max2, &max3}) {
        *high = std::min(*high, 3.0);
    }
    if (max1 > min2) {
        max1 = min2;
    }
    if (max2 > min3) {
        max2 = min3;
    }
    if (max1 < min1) {
        max1 = min1 + 0.1;
    }
    if (max2 < min2) {
        max2 = min2 + 0.1;
    }
    if (max3 < min3) {
        max3 = min3 + 0.1;
    }

    g_settings.bkgZ1Min = min1;
    g_settings.bkgZ1Max = max1;
    g_settings.bkgZ2Min = min2;
    g_settings.bkgZ2Max = max2;
    g_settings.bkgZ3Min = min3;
    g_settings.bkgZ3Max = max3;
    g_settings.bkgZ1Label = FirstTwo(label1);
    g_settings.bkgZ2Label = FirstTwo(label2);
    g_settings.bkgZ3Label = FirstTwo(label3);

    config.WriteBool("UseBackground", g_settings.useBackground.load());
    config.WriteFloat("BkgZ1_Min", static_cast<float>(min1));
    config.WriteFloat("BkgZ1_Max", static_cast<float>(max1));
    config.WriteString("BkgZ1_Label", g_settings.bkgZ1Label);
    config.WriteFloat("BkgZ2_Min", static_cast<float>(min2));
    config.WriteFloat("BkgZ2_Max", static_cast<float>(max2));
    config.WriteString("BkgZ2_Label", g_settings.bkgZ2Label);
    config.WriteFloat("BkgZ3_Min", static_cast<float>(min3));
    config.WriteFloat("BkgZ3_Max", static_cast<float>(max3));
    config.WriteString("BkgZ3_Label", g_settings.bkgZ3Label);
}

void CPreferences::Save()
{
    const bool anyOn =
        std::any_of(std::begin(kSwitches), std::end(kSwitches), [](auto* s) { return s->load(); });
    if (anyOn) {
        if (registry.Open(HKEY_CURRENT_USER, g_technicalToolsKey) ||
            registry.Create(HKEY_CURRENT_USER, g_technicalToolsKey)) {
            for (int i = 0; i < 5; ++i) {
                registry.WriteBool(kSwitches[i]->load(), kSwitchNames[i]);
            }
            registry.Close();
        }
    }

    usesAppPaths_ = true;
    const PathSettings paths = SnapshotPaths();
    CIni config(ConfigPath(), kConfigSection, 1);
    config.WriteString("Tempdir", paths.tempDir);
    config.WriteString("LastFile", paths.headerPath);
    config.WriteString("FileName", paths.dataFileName);
    config.WriteString("DataFile", paths.dataPath);
    config.WriteString("FilePath", paths.dataFolder);
    config.WriteString("PrinterUsed", theApp.session.printerName);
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
    {
        const BlocksLock lock;
        const AcquisitionParams& params = theApp.Params(lock);
        config.WriteBool("PulleyDir", params.pulleyDir);
        config.WriteInt("CableType", params.cableType);
        config.WriteInt("PulleysCircumference", params.pulleysCircumference);
        config.WriteInt("PulsResolution", params.pulsResolution);
        config.WriteInt("GammaMax", params.gammaMax);
        config.WriteBool("GammaIsAverage", params.gammaIsAverage);
        config.WriteInt("GammaFilter", params.gammaFilter);
        config.WriteInt("TimeInterval", params.timeInterval);
        config.WriteInt("DepthInterval", params.depthInterval);
        config.WriteInt("VScale", params.vScale);
        config.WriteInt("SondeUsed", theApp.Sondes(lock).currentIndex);
        config.WriteString("PrinterUsed", theApp.session.printerName);
        config.WriteInt("ZEVModus", params.traceLength);
    }
    config.WriteInt("ScopeMaximumLevel", g_settings.scopeMaximumLevel);
    config.WriteInt("ScopeCursorLevel", g_settings.scopeCursorLevel);
    config.WriteInt("ScopeSpotType", g_settings.scopeSpotType);
    config.WriteInt("ManualEHTVoltageComp", g_settings.manualEhtComp);
    config.WriteInt("MaxStackingCount", g_settings.maxStackingCount);
    config.WriteBool("AutoTempOn", g_settings.autoTempOn);
    ReportIfNotSaved(config);
    SaveSondeComm();
}

void CPreferences::SaveLasExportOptions()
{
    CIni config(ConfigPath(), kConfigSection, 1);
    for (int i = 0; i < kLasWindows; ++i) {
        config.WriteDouble("WindStartCPS" + std::to_string(i + 1), g_settings.windStartCps[i]);
    }
    for (int i = 0; i < kLasWindows; ++i) {
        config.WriteDouble("WindEndCPS" + std::to_string(i + 1), g_settings.windEndCps[i]);
    }
    for (int i = 0; i < kLasWindows; ++i) {
        config.WriteBool("UseWindCPS" + std::to_string(i + 1), g_settings.useWindCps[i]);
    }
    config.WriteBool("UseSpeed", g_settings.useSpeed);
    config.WriteBool("UseNaturalGamma", g_settings.useNaturalGamma);
    config.WriteBool("UseTemp", g_settings.useTemp);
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
