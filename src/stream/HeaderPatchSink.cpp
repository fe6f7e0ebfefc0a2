/*
 * Writes a run's start depth into its header file through the INI class.
 */
#include "stream/HeaderPatchSink.h"

#include "settings/Ini.h"

void IniHeaderPatcher::WriteStartDepth(const std::string& headerPath, std::int32_t startDepthMm)
{
    CIni ini(headerPath, 0);
    ini.WriteInt(std::string("WellInfo"), "Startdepth", startDepthMm);
}
