/*
 * Fills the struct's function pointers by looking up exported names in a loaded library.
 */
#include "EmulatorControls.h"

#include <dlfcn.h>

namespace {

template <typename Function> bool Find(void* module, const char* name, Function& slot)
{
    slot = reinterpret_cast<Function>(::dlsym(module, name));
    return slot != nullptr;
}

} // namespace

bool EmulatorControls::Resolve(void* module)
{
    // On glibc dlsym takes a null handle as the default search scope, not as an error.
    if (module == nullptr) {
        return false;
    }
    bool ok = true;
    // Using &= runs every lookup even after a miss, which leaves null only in its own slot.
    ok &= Find(module, "EmuReset", Reset);
    ok &= Find(module, "EmuSetClockRate", SetClockRate);
    ok &= Find(module, "EmuAdvanceClock", AdvanceClock);
    ok &= Find(module, "EmuSetWinchSpeed", SetWinchSpeed);
    ok &= Find(module, "EmuGetWinchDepth", GetWinchDepth);
    ok &= Find(module, "EmuGetLoggerMode", GetLoggerMode);
    ok &= Find(module, "EmuGetFramesDelivered", GetFramesDelivered);
    return ok;
}
