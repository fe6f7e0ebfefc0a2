/*
 * Turns typed values into INI text and back. A getter takes the text from a snapshot of the file
 * and parses it; a default number is first formatted as text, so it takes the same route as a
 * value from the file. A writer formats its value and hands it to Write, which drops the snapshot
 * and either writes at once or, while an IniSave holds, adds to the held edits. A failed write
 * only sets writeError, which TakeWriteError hands over and clears.
 */
#include "settings/Ini.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <unistd.h>
#include <utility>

#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "settings/IniSnapshot.h"
#include "settings/IniStore.h"
#include "settings/NumberText.h"

namespace fs = std::filesystem;

namespace {

// Separators are stripped before one is added, so the root "/" does not become "//". If the
// current directory cannot be had, the path is empty and the result is "/".
std::string CurrentDirectoryWithSeparator()
{
    std::error_code ec;
    std::string dir = fs::current_path(ec).string();
    while (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) {
        dir.pop_back();
    }
    return dir + "/";
}

std::string Replaced(std::string text, char from, char to)
{
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

// A Windows drive ("c:") marks a path as complete, like an absolute one: it
// is used as it stands and, not existing here, reads as a missing file.
bool CarriesDrive(const std::string& path)
{
    const bool drive = path.size() >= 2 && path[1] == ':' &&
                       ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z'));
    return drive || (!path.empty() && (path[0] == '/' || path[0] == '\\'));
}

void ReportTooLarge(const IniSnapshot& file)
{
    const std::string size = FormatFixed(static_cast<double>(file.FileSize()) / 1048576.0, 1) +
                             " MB; at most " + FormatInt(static_cast<long long>(kIniFileSizeMax / 1048576)) +
                             " MB";
    AfxMessageBox("\"" + file.File() + "\" is too large to be a settings or header file (" + size +
                      "): it was not read.",
                  MB_ICONSTOP);
}

// The text ends at its first zero, as a C string would.
std::string CutAtZero(std::string text)
{
    text.resize(std::strlen(text.c_str()));
    return text;
}

} // namespace

double ParseCommaOrPoint(const std::string& text)
{
    const double a = ParseDoublePrefix(Replaced(text, ',', '.'));
    // Our conversion knows only the point, so "1,5" stops at the comma here,
    // as it would under a comma locale with the point.
    const double b = ParseDoublePrefix(Replaced(text, '.', ','));
    // A negative reading must be returned before the maximum is taken: "-1,5" gives -1.5 here and
    // -1 in the other reading, and the larger of the two would lose the fraction.
    if (a < 0) {
        return a;
    }
    if (b < 0) {
        return b;
    }
    return std::max(a, b);
}

bool ParseYesNo(const std::string& text)
{
    if (EqualsNoCase(text, "yes")) {
        return true;
    }
    if (EqualsNoCase(text, "no")) {
        return false;
    }
    // Other texts go by their leading integer, where 1 alone counts as true: "2" is false here but
    // true in GetBoolNum.
    return ParseIntPrefix(text) == 1;
}

CIni::CIni(int useModuleFolder)
    : useModuleFolder(useModuleFolder), fileName(GetDefaultIniName(useModuleFolder)),
      section(GetAppNameString())
{
}

CIni::CIni(const std::string& name, int useModuleFolder) : CIni(name, std::string(), useModuleFolder) {}

// An empty name or section falls back to the program's own; the two-argument constructor passes an
// empty section and so starts in the one named after the executable.
CIni::CIni(const std::string& name, const std::string& sectionName, int useModuleFolder)
    : useModuleFolder(useModuleFolder), fileName(name.empty() ? GetDefaultIniName(useModuleFolder) : name),
      section(sectionName.empty() ? GetAppNameString() : sectionName)
{
    MakeFullPath(fileName, useModuleFolder);
}

CIni::~CIni() = default;

// The snapshot need not be dropped here: ReadSnapshot compares its file name with fileName and
// takes a new one when they differ.
void CIni::SetFileName(const std::string& name)
{
    fileName = name;
    MakeFullPath(fileName, 1);
}

// With useModuleFolder 0 and the current directory /data, "a.ini" becomes "/data/a.ini"; an empty
// path and one that CarriesDrive accepts stay as they are.
void CIni::MakeFullPath(std::string& path, int useModuleFolder)
{
    if (path.empty() || CarriesDrive(path)) {
        return;
    }
    path = (useModuleFolder ? ProgramFolder() : CurrentDirectoryWithSeparator()) + path;
}

std::string CIni::GetDefaultIniName(int useModuleFolder)
{
    return (useModuleFolder ? ProgramFolder() : CurrentDirectoryWithSeparator()) + GetAppNameString() +
           ".ini";
}

std::string CIni::GetAppNameString()
{
    return ExecutableBaseName();
}

std::string CIni::ReadProfileString(const std::string& file, const std::string& sectionName,
                                    const std::string& key, const std::string& defaultValue)
{
    return CutAtZero(IniReadString(file, sectionName, key, defaultValue));
}

// The stamp is checked at each read, so a change made through another CIni or by another program
// shows at the next getter. The size message comes only when a snapshot is taken; getters that
// reuse it do not repeat the message.
std::shared_ptr<const IniSnapshot> CIni::ReadSnapshot()
{
    if (snapshot && snapshot->File() == fileName && snapshot->IsCurrent()) {
        return snapshot;
    }
    snapshot = IniSnapshot::Take(fileName);
    if (snapshot->GetOutcome() == IniSnapshot::Outcome::TooLarge) {
        ReportTooLarge(*snapshot);
    }
    return snapshot;
}

std::string CIni::ReadValue(const std::string& key, const std::string& defaultValue)
{
    return CutAtZero(IniReadString(*ReadSnapshot(), section, key, defaultValue));
}

std::string CIni::GetBuffered(const std::string& key, const char* sectionName,
                              const std::string& defaultValue)
{
    if (sectionName) {
        section = sectionName;
    }
    std::string text = ReadValue(key, defaultValue);
    std::memcpy(valueBuffer, text.c_str(), text.size() + 1);
    return text;
}

void CIni::Write(const std::string& key, const std::string& value, const char* sectionName)
{
    if (sectionName) {
        section = sectionName;
    }
    // Dropped even when the write is only held, so that the next getter reads the file again
    // instead of relying on the stamp to show our own change.
    snapshot.reset();
    if (holding) {
        // Writes are held for one file: a change of file writes the held ones.
        if (fileName != heldFile) {
            WriteHeld();
            heldFile = fileName;
        }
        held.push_back({section, key, value});
        return;
    }
    // The write stands first in the condition, so it is tried even after an earlier failure; only
    // the first error is kept. EIO replaces an errno of 0, because 0 means success to the caller
    // of TakeWriteError.
    if (!IniWriteString(fileName, section, key, value) && writeError == 0) {
        writeError = errno != 0 ? errno : EIO;
    }
}

// Edits left from an earlier hold go out first, while heldFile still names the file they are for.
void CIni::HoldWrites()
{
    WriteHeld();
    holding = true;
    heldFile = fileName;
}

void CIni::CommitHeld()
{
    holding = false;
    WriteHeld();
}

void CIni::DropHeld()
{
    holding = false;
    held.clear();
    snapshot.reset();
}

void CIni::WriteHeld()
{
    if (held.empty()) {
        return;
    }
    // The list is emptied before the write, so a failed write is not tried again by a later hold
    // or commit: its edits are gone and only writeError tells of it.
    const std::vector<IniEdit> edits = std::exchange(held, {});
    snapshot.reset();
    if (!IniWriteStrings(heldFile, edits) && writeError == 0) {
        writeError = errno != 0 ? errno : EIO;
    }
}

IniSave::IniSave(CIni& ini) : ini_(ini)
{
    ini_.HoldWrites();
}

IniSave::~IniSave()
{
    if (!committed_) {
        ini_.DropHeld();
    }
}

void IniSave::Commit()
{
    // Set before the write, so that the destructor drops nothing even if writing throws;
    // CommitHeld has ended the holding by then.
    committed_ = true;
    ini_.CommitHeld();
}

int CIni::TakeWriteError()
{
    return std::exchange(writeError, 0);
}

std::string CIni::GetString(const std::string& key, const char* defaultValue, const char* sectionName)
{
    return GetBuffered(key, sectionName, defaultValue ? defaultValue : "");
}

// Unlike GetString, this leaves valueBuffer alone, so the text of an earlier getter stays there. A
// null default becomes empty text, since a std::string must not be built from null.
std::string CIni::GetProfileString(const std::string& key, const char* defaultValue, const char* sectionName)
{
    if (sectionName) {
        section = sectionName;
    }
    return ReadValue(key, defaultValue ? defaultValue : "");
}

double CIni::GetDouble(const std::string& key, double defaultValue, const char* sectionName)
{
    return ParseCommaOrPoint(GetBuffered(key, sectionName, FormatGeneral(defaultValue)));
}

// Knows only the point as separator, unlike GetDouble: "1,5" stops at the comma and gives 1.
float CIni::GetFloat(const std::string& key, float defaultValue, const char* sectionName)
{
    const double value = ParseDoublePrefix(GetBuffered(key, sectionName, FormatGeneral(defaultValue)));
    // Beyond float the narrowing would give an infinity: such a text reads as
    // no number, as one beyond double does.
    if (std::fabs(value) > std::numeric_limits<float>::max()) {
        return 0.0f;
    }
    return static_cast<float>(value);
}

int CIni::GetInt(const std::string& key, int defaultValue, const char* sectionName)
{
    return ParseIntPrefix(GetBuffered(key, sectionName, FormatInt(defaultValue)));
}

bool CIni::GetBoolNum(const std::string& key, bool defaultValue, const char* sectionName)
{
    return ParseIntPrefix(GetBuffered(key, sectionName, defaultValue ? "1" : "0")) != 0;
}

bool CIni::GetBool(const std::string& key, bool defaultValue, const char* sectionName)
{
    return ParseYesNo(GetBuffered(key, sectionName, defaultValue ? "yes" : "no"));
}

void CIni::WriteString(const std::string& key, const std::string& value, const char* sectionName)
{
    Write(key, value, sectionName);
}

void CIni::WriteDouble(const std::string& key, double value, const char* sectionName)
{
    Write(key, FormatGeneral(value), sectionName);
}

void CIni::WriteFloat(const std::string& key, float value, const char* sectionName)
{
    Write(key, FormatGeneral(value), sectionName);
}

void CIni::WriteInt(const std::string& key, int value, const char* sectionName)
{
    Write(key, FormatInt(value), sectionName);
}

void CIni::WriteBool(const std::string& key, int value, const char* sectionName)
{
    Write(key, value != 0 ? "yes" : "no", sectionName);
}

// The const char* arguments match the key-first form exactly, so this does not call itself.
// c_str() is not null even for an empty name, so an empty section becomes the current one instead
// of leaving the old one in place; this holds for the other section-first forms too.
std::string CIni::GetString(const std::string& sectionName, std::string key, const char* defaultValue)
{
    return GetString(key, defaultValue, sectionName.c_str());
}

std::string CIni::GetProfileString(const std::string& sectionName, std::string key, const char* defaultValue)
{
    return GetProfileString(key, defaultValue, sectionName.c_str());
}

double CIni::GetDouble(const std::string& sectionName, std::string key, double defaultValue)
{
    return GetDouble(key, defaultValue, sectionName.c_str());
}

int CIni::GetInt(const std::string& sectionName, std::string key, int defaultValue)
{
    return GetInt(key, defaultValue, sectionName.c_str());
}

bool CIni::GetBool(const std::string& sectionName, std::string key, bool defaultValue)
{
    return GetBool(key, defaultValue, sectionName.c_str());
}

void CIni::WriteString(const std::string& sectionName, std::string key, const std::string& value)
{
    // c_str() selects the key-first form; with a std::string as the last argument the call would
    // come back to this overload without end.
    WriteString(key, value, sectionName.c_str());
}

void CIni::WriteFloat(const std::string& sectionName, std::string key, float value)
{
    WriteFloat(key, value, sectionName.c_str());
}

void CIni::WriteInt(const std::string& sectionName, std::string key, int value)
{
    WriteInt(key, value, sectionName.c_str());
}

void CIni::WriteBool(const std::string& sectionName, std::string key, bool value)
{
    WriteBool(key, value ? 1 : 0, sectionName.c_str());
}
