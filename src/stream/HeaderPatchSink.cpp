#include "stream/HeaderPatchSink.h"

#include "settings/Ini.h"

void IniHeaderPatcher::WriteStartDepth(const std::string& headerPath, std::int32_t startDepthMm)
{
    CIni ini(headerPath, 0);
    // Once per run, and the header must survive a power cut whole.
    ini.SetDurability(FileDurability::Flushed);
    ini.WriteInt(std::string("WellInfo"), "Startdepth", startDepthMm);
}
