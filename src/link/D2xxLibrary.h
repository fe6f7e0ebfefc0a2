#pragma once
#include <string>

#include "link/D2xxApi.h"

// The driver library, loaded at run time: from the program folder first, then
// through the system's search. It is refused when any of the 21 entry points
// is missing; the optional one may be absent.
class D2xxLibrary
{
public:
    static constexpr const char* kFileName = "libftd2xx.so";
    static constexpr int kEntryPointCount = 21;

    enum class LoadResult
    {
        Loaded,
        NoLibrary,         // no file found, or none that loads
        MissingEntryPoint, // see MissingName()
    };

    D2xxLibrary() = default;
    D2xxLibrary(const D2xxLibrary&) = delete;
    D2xxLibrary& operator=(const D2xxLibrary&) = delete;
    // The library stays loaded: a worker may still be inside one of its calls
    // when the program ends.
    ~D2xxLibrary() = default;

    // programFolder ends with "/" (or is empty: system search only).
    LoadResult Load(const std::string& programFolder);
    bool Loaded() const { return module_ != nullptr; }
    // The first entry point that was missing at the last refused load.
    const std::string& MissingName() const { return missing_; }

    const d2xx::EntryPoints& Api() const { return api_; }
    void* Module() const { return module_; }

    // The names of the 21 entry points in the order they are resolved.
    static const char* EntryPointName(int index);

private:
    bool ResolveAll(void* module);

    void* module_ = nullptr;
    d2xx::EntryPoints api_;
    std::string missing_;
};

// The message that names a missing entry point.
std::string MissingEntryPointMessage(const std::string& name);
