/*
 * Loads the USB chip's driver library at run time and looks up the functions that the link calls.
 * Load tries the program folder first, then the bare file name, and has ResolveAll fill a table of
 * function pointers. The module and the table are kept only when every required function was
 * found; otherwise the library is closed again and missing_ holds the name for the error message.
 */
#include "link/D2xxLibrary.h"

#include <dlfcn.h>

namespace d2xx {

EepromProgramData::EepromProgramData()
{
    // The signature and version tell the library which layout it was given.
    head.Signature1 = 0x00000000;
    head.Signature2 = 0xFFFFFFFF;
    head.Version = 2;
    // These pointers lead into this same object, so a plain copy of it would still point at the
    // buffers of the original.
    head.Manufacturer = manufacturer;
    head.ManufacturerId = manufacturerId;
    head.Description = description;
    head.SerialNumber = serialNumber;
}

} // namespace d2xx

namespace {

// Must stay in the order of the next() calls in ResolveAll, which pair name and slot by position
// alone. The cast in Resolve accepts any pairing, so a swapped line would compile and call the
// wrong function.
const char* const kNames[D2xxLibrary::kEntryPointCount] = {
    "FT_Write",
    "FT_Read",
    "FT_Open",
    "FT_OpenEx",
    "FT_ListDevices",
    "FT_Close",
    "FT_ResetDevice",
    "FT_Purge",
    "FT_SetTimeouts",
    "FT_GetQueueStatus",
    "FT_SetBreakOn",
    "FT_SetBreakOff",
    "FT_GetStatus",
    "FT_SetEventNotification",
    "FT_EE_Read",
    "FT_EE_Program",
    "FT_EE_UARead",
    "FT_EE_UAWrite",
    "FT_EE_UASize",
    "FT_GetLatencyTimer",
    "FT_SetLatencyTimer",
};

template <typename Function> bool Resolve(void* module, const char* name, Function& slot)
{
    void* symbol = ::dlsym(module, name);
    if (symbol == nullptr) {
        return false;
    }
    slot = reinterpret_cast<Function>(symbol);
    return true;
}

void* OpenLibrary(const std::string& path)
{
    // RTLD_NOW: a library with unresolved symbols of its own fails here, not
    // in the middle of a device call.
    return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

} // namespace

const char* D2xxLibrary::EntryPointName(int index)
{
    return index >= 0 && index < kEntryPointCount ? kNames[index] : "";
}

bool D2xxLibrary::ResolveAll(void* module)
{
    // Filled locally and copied to api_ only at the end, so a failed attempt leaves api_
    // unchanged.
    d2xx::EntryPoints api;
    // In this order, stopping at the first one missing, which the message names.
    int index = 0;
    auto next = [&](auto& slot) {
        // After the first failure the remaining calls do nothing, so missing_ keeps the first
        // name.
        if (!missing_.empty()) {
            return;
        }
        if (!Resolve(module, kNames[index], slot)) {
            missing_ = kNames[index];
        }
        ++index;
    };
    next(api.write);
    next(api.read);
    next(api.open);
    next(api.openEx);
    next(api.listDevices);
    next(api.close);
    next(api.resetDevice);
    next(api.purge);
    next(api.setTimeouts);
    next(api.getQueueStatus);
    next(api.setBreakOn);
    next(api.setBreakOff);
    next(api.getStatus);
    next(api.setEventNotification);
    next(api.eeRead);
    next(api.eeProgram);
    next(api.eeUARead);
    next(api.eeUAWrite);
    next(api.eeUASize);
    next(api.getLatencyTimer);
    next(api.setLatencyTimer);
    if (!missing_.empty()) {
        return false;
    }
    // The result is ignored because this function is optional: without it setVidPid stays null,
    // and a caller must test it before use.
    Resolve(module, "FT_SetVIDPID", api.setVidPid);
    api_ = api;
    return true;
}

D2xxLibrary::LoadResult D2xxLibrary::Load(const std::string& programFolder)
{
    // Once a library is loaded, further calls succeed at once and ignore the folder given.
    if (module_ != nullptr) {
        return LoadResult::Loaded;
    }
    missing_.clear();
    void* module = nullptr;
    if (!programFolder.empty()) {
        // The folder and the file name are joined with no separator added.
        module = OpenLibrary(programFolder + kFileName);
    }
    if (module == nullptr) {
        module = OpenLibrary(kFileName);
    }
    if (module == nullptr) {
        return LoadResult::NoLibrary;
    }
    if (!ResolveAll(module)) {
        ::dlclose(module);
        // missing_ is kept past this return and cleared by the next attempt to load.
        return LoadResult::MissingEntryPoint;
    }
    module_ = module;
    return LoadResult::Loaded;
}

std::string MissingEntryPointMessage(const std::string& name)
{
    // The two most used calls had their own layout of the text.
    if (name == "FT_Write" || name == "FT_Read") {
        return "Error:\n Can't Find " + name + " \n Install the last version USB FTDI driver";
    }
    return "Error: Can't Find " + name + " \n Install the last version USB FTDI driver";
}
