#pragma once
#include <memory>
#include <string>
#include <vector>

#include "settings/AtomicFile.h"
#include "settings/IniStore.h"

class IniSnapshot;

// One INI file and a current section, with typed getters that always name a
// default and writers with fixed text formats. Each write is one complete
// write of the file, unless an IniSave holds the writes of a save.
// Reads share one reading of the file until the file changes or this object
// writes, so that loading a hundred keys reads the file once; several objects
// may still name the same file. A file larger than kIniFileSizeMax is not
// read: every getter gives its default, and the operator is told once per
// version of the file.
//
// A call that passes a section makes it the current section for every later
// call without one.
//
// The section-first overloads take the section and the key as std::string.
// GetString, GetProfileString and WriteString have a key-first form whose
// second and third parameters accept string literals, which then wins: call
// their section-first form with a std::string key (and a std::string value
// for WriteString).
class CIni
{
public:
    explicit CIni(int useModuleFolder = 1);
    CIni(const std::string& fileName, int useModuleFolder);
    CIni(const std::string& fileName, const std::string& section, int useModuleFolder);
    virtual ~CIni();

    // Completes a relative name against the program folder, whatever
    // useModuleFolder holds.
    void SetFileName(const std::string& name);
    std::string GetFileName() const { return fileName; }
    void SetSection(const std::string& newSection) { section = newSection; }

    // A relative path is completed against the program folder (the current
    // directory when useModuleFolder is 0), never taken from wherever the
    // program was started.
    static void MakeFullPath(std::string& path, int useModuleFolder);
    static std::string GetDefaultIniName(int useModuleFolder);
    static std::string GetAppNameString();
    static std::string ReadProfileString(const std::string& file, const std::string& section,
                                         const std::string& key, const std::string& defaultValue);

    std::string GetString(const std::string& key, const char* defaultValue, const char* section = nullptr);
    std::string GetProfileString(const std::string& key, const char* defaultValue,
                                 const char* section = nullptr);
    double GetDouble(const std::string& key, double defaultValue, const char* section = nullptr);
    float GetFloat(const std::string& key, float defaultValue, const char* section = nullptr);
    int GetInt(const std::string& key, int defaultValue, const char* section = nullptr);
    bool GetBoolNum(const std::string& key, bool defaultValue, const char* section = nullptr);
    bool GetBool(const std::string& key, bool defaultValue, const char* section = nullptr);

    void WriteString(const std::string& key, const std::string& value, const char* section = nullptr);
    void WriteDouble(const std::string& key, double value, const char* section = nullptr);
    void WriteFloat(const std::string& key, float value, const char* section = nullptr);
    void WriteInt(const std::string& key, int value, const char* section = nullptr);
    void WriteBool(const std::string& key, int value, const char* section = nullptr);

    // Section first.
    std::string GetString(const std::string& sectionName, std::string key, const char* defaultValue);
    std::string GetProfileString(const std::string& sectionName, std::string key, const char* defaultValue);
    double GetDouble(const std::string& sectionName, std::string key, double defaultValue);
    int GetInt(const std::string& sectionName, std::string key, int defaultValue);
    bool GetBool(const std::string& sectionName, std::string key, bool defaultValue);
    void WriteString(const std::string& sectionName, std::string key, const std::string& value);
    void WriteFloat(const std::string& sectionName, std::string key, float value);
    void WriteInt(const std::string& sectionName, std::string key, int value);
    void WriteBool(const std::string& sectionName, std::string key, bool value);

    int useModuleFolder = 1;
    char valueBuffer[256] = {};
    std::string fileName;
    std::string section;

    // The file as the next getters read it.
    std::shared_ptr<const IniSnapshot> ReadSnapshot();

    // The system's reason why the first write since the last call did not
    // reach the file (an errno value); 0 when every write did.
    int TakeWriteError();

protected:
    // Sets the section when one is given, reads the value (the default when
    // missing) into valueBuffer and returns it.
    std::string GetBuffered(const std::string& key, const char* sectionName, const std::string& defaultValue);
    void Write(const std::string& key, const std::string& value, const char* sectionName);

private:
    friend class IniSave;

    std::string ReadValue(const std::string& key, const std::string& defaultValue);

    // The three steps of an IniSave.
    void HoldWrites();
    void CommitHeld();
    void DropHeld();
    void WriteHeld();

    std::shared_ptr<const IniSnapshot> snapshot;
    int writeError = 0;
    bool holding = false;
    // The held writes and the file they are for.
    std::string heldFile;
    std::vector<IniEdit> held;
};

// One save of several keys: the writes to the CIni while the guard lives are
// held, and Commit puts them into the file in one replacement, with the bytes
// they would give one by one. A guard that ends without Commit, left by an
// exception or a return before the save was whole, writes none of them. So
// the file holds all its old values or all its new ones, whenever the program
// is stopped and however the save ends. Getters meanwhile read the file
// without the held writes.
class IniSave
{
public:
    explicit IniSave(CIni& ini);
    ~IniSave();
    IniSave(const IniSave&) = delete;
    IniSave& operator=(const IniSave&) = delete;

    void Commit();

private:
    CIni& ini_;
    bool committed_ = false;
};

// The comma-or-point rule: "1,5" and "1.5" both read as 1.5.
double ParseCommaOrPoint(const std::string& text);
// The yes/no rule: "yes" and "no" in any letter case, otherwise integer 1 is true.
bool ParseYesNo(const std::string& text);
