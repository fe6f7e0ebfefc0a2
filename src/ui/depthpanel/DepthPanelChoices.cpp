/*
 * Writes the scale as one integer to one of two ini files; programFolder must end with its
 * separator, since the file name is appended directly.
 */
#include "ui/depthpanel/DepthPanelChoices.h"

#include "settings/Ini.h"

void WriteDepthScale(int value, bool replay, const std::string& programFolder, const std::string& headerPath)
{
    if (replay) {
        CIni(headerPath, 0).WriteInt(std::string("General"), std::string("Scale"), value);
        return;
    }
    CIni(programFolder + "OvVr.cfg", 0).WriteInt(std::string("uDrelLogger"), std::string("VScale"), value);
}
